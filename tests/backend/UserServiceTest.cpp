// PliqUser against the real local server: what each operation sends (path, query, method, body as
// the server stored it) and what the game's callbacks receive; the offline hold-back of writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ServiceSuiteFixture.h"
#include "backend/services/PliqUser.h"
#include "engine/io/Log.h"

using namespace backend;
using nlohmann::json;
using testing_support::ServiceSuiteFixture;

namespace {

// Drives PliqUser through the fixture's client against a running local server and compares what
// was asked with the recorded request, the rows in user_properties and HasPendingUpload. Each test
// first calls LogIn, or MakeClient when it wants a client without a session, whose writes are held
// back until LogIn. Sending is asynchronous, so Wait is used to reach an expected state and Run to
// let time pass in which nothing more may be sent.
class UserService : public ServiceSuiteFixture {
  protected:
    // The value column holds JSON text, so parsing it brings back the type that was sent: 3 is a
    // number and true a boolean. The query is bound to this test's userId, and a user without rows
    // gives an empty object, not null.
    json StoredProperties() {
        json out = json::object();
        for (auto& row : Rows("SELECT name, value FROM user_properties WHERE user_id = ?1", {userId}))
            out[*row["name"]] = json::parse(*row["value"]);
        return out;
    }
    // A restart: the world and its client are gone, a new client logs in from the same device.
    void Restart() {
        // The old world goes before the new one is made, so the two never overlap. The client
        // pointer is cleared at once because its object went with the world.
        world.reset();
        client = nullptr;
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        LogIn();
    }
};

}  // namespace

TEST_F(UserService, SetUserPropertiesSendsTheMapAsJsonWithItsTypes) {
    LogIn();
    PliqUser::SetUserProperties(
        ValueMap{{"name", "Ann"}, {"lang", "fr"}, {"receiveData", true}, {"userType", 3}});
    ASSERT_TRUE(Wait([&] { return Last("/api/user/set").status == 200; })) << Server().Log();
    Seen seen = Last("/api/user/set");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.query, "");
    EXPECT_EQ(seen.contentType, "application/json");
    // Parsing both sides makes member order irrelevant here, while types still count: 3 and "3"
    // would differ.
    EXPECT_EQ(json::parse(seen.body),
              json::parse(R"({"name":"Ann","lang":"fr","receiveData":true,"userType":3})"));
    EXPECT_EQ(StoredProperties(),
              json::parse(R"({"name":"Ann","lang":"fr","receiveData":true,"userType":3})"));
}

TEST_F(UserService, PropertyListUsesPresetNamesAndTheLaterEntryWins) {
    LogIn();
    PliqUser::SetUserProperties(std::vector<wire::Property>{{wire::PropertyPreset::fcmToken, "tok-1"},
                                                            {wire::PropertyPreset::scene, "Home"},
                                                            {wire::PropertyPreset::fcmToken, "tok-2"}});
    ASSERT_TRUE(Wait([&] { return Last("/api/user/set").status == 200; }));
    // Compared as text, so order counts too. The repeated fcmToken takes the later value tok-2 but
    // keeps its first place, ahead of scene.
    EXPECT_EQ(Last("/api/user/set").body, R"({"fcmToken":"tok-2","scene":"Home"})");
}

TEST_F(UserService, NameOrAvatarWithABarIsNotSentButTheOtherPairsAre) {
    LogIn();
    engine::Log::Clear();
    // Three of the four pairs are refused: name and avatar for the bar, the empty key for having
    // no name. Each refusal logs its own error line, and only email is left to send.
    PliqUser::SetUserProperties(ValueMap{{"name", "A|B"}, {"", "x"}, {"avatar", "av|1"}, {"email", "a@b.c"}});
    ASSERT_TRUE(Wait([&] { return Last("/api/user/set").status == 200; }));
    EXPECT_EQ(Last("/api/user/set").body, R"({"email":"a@b.c"})");
    EXPECT_EQ(engine::Log::Count("Invalid character in A|B", engine::LogLevel::Error), 1);
    EXPECT_EQ(engine::Log::Count("Invalid character in av|1", engine::LogLevel::Error), 1);
    EXPECT_EQ(engine::Log::Count("Property name is null or empty!!", engine::LogLevel::Error), 1);
}

TEST_F(UserService, OfflineSetsAreSentOnceAfterLoginAndNotAgainAfterARestart) {
    MakeClient(Server().BaseUrl());
    PliqUser::SetUserProperties(ValueMap{{"name", "First"}});
    // Held-back sets are merged by name: Second replaces First and lang is added, which is why a
    // single request later carries both.
    PliqUser::SetUserProperties(ValueMap{{"name", "Second"}, {"lang", "de"}});
    EXPECT_TRUE(PliqUser::HasPendingUpload());
    Run(1);
    LogIn();
    ASSERT_TRUE(Wait([&] { return CountOf("/api/user/set") == 1 && !PliqUser::HasPendingUpload(); }));
    Run(2);
    EXPECT_EQ(CountOf("/api/user/set"), 1);
    EXPECT_EQ(Last("/api/user/set").body, R"({"name":"Second","lang":"de"})");
    // If the sent map were still kept in whatever survives a restart, the login in here would
    // upload it again and raise the count to 2.
    Restart();
    Run(3);
    EXPECT_EQ(CountOf("/api/user/set"), 1);
    EXPECT_EQ(StoredProperties(), json::parse(R"({"name":"Second","lang":"de"})"));
}

TEST_F(UserService, AfterADeferredUploadAnotherOfflineSetIsDeferredAgain) {
    LogIn();
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    PliqUser::SetUserProperties(ValueMap{{"scene", "Game"}});
    Run(1);
    EXPECT_EQ(CountOf("/api/user/set"), 0);
    // The network's return is enough to start the upload; the test makes no new login and no new
    // set.
    engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    // Answered and handled (an answer tells the platform the network is back).
    ASSERT_TRUE(Wait([&] { return CountOf("/api/user/set") == 1 && http->InFlight() == 0; }));
    // A little more running lets the work that follows the answer finish before the network is
    // taken away again.
    Run(0.1);
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    PliqUser::SetUserProperties(ValueMap{{"scene", "Home"}});
    Run(1);
    // The earlier upload must not leave the client sending directly while unreachable, so the
    // count stays at 1 until the network returns.
    EXPECT_EQ(CountOf("/api/user/set"), 1);
    engine::Network::SetReachability(engine::NetworkReachability::ReachableViaLocalArea);
    ASSERT_TRUE(Wait([&] { return CountOf("/api/user/set") == 2; }));
    EXPECT_EQ(Last("/api/user/set").body, R"({"scene":"Home"})");
}

TEST_F(UserService, OfflineCustomDataGoesToItsEndpointAndDoesNotDropPendingProperties) {
    MakeClient(Server().BaseUrl());
    PliqUser::SetUserProperties(ValueMap{{"lang", "vi"}});
    // The custom data is set after the property, so if both shared one pending slot, lang would be
    // overwritten and lost.
    PliqUser::SetCustomData(ValueMap{{"coins", 120}, {"chapter", wire::Json{{"id", 2}, {"done", false}}}});
    LogIn();
    ASSERT_TRUE(
        Wait([&] { return CountOf("/api/user/set/custom/data") == 1 && CountOf("/api/user/set") == 1; }));
    // The nested object and the number 120 arrive as JSON values, not as quoted text.
    EXPECT_EQ(Last("/api/user/set/custom/data").body, R"({"coins":120,"chapter":{"id":2,"done":false}})");
    EXPECT_EQ(Last("/api/user/set").body, R"({"lang":"vi"})");
}
