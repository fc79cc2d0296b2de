// PliqApp.GetUpdate against the real local server, its answer set from the server's command line.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ServiceSuiteFixture.h"
#include "backend/services/PliqApp.h"

using namespace backend;
using nlohmann::json;
using testing_support::ServiceSuiteFixture;

namespace {

// Checks how PliqApp::GetUpdate asks a running local server for an update and which of its three
// callbacks answers. Seed runs a server command that stores or clears the offered update, Ask
// turns the asynchronous call into a plain Outcome, and the server's own record of requests shows
// what was sent. The offer lives on the server, so it has to be stored before Ask and removed
// after each test.
class AppService : public ServiceSuiteFixture {
  protected:
    void TearDown() override {
        // Runs while the fixture is still up. A leftover offer would break a test that expects
        // none, such as the first one.
        Seed("app update clear");
        ServiceSuiteFixture::TearDown();
    }
    struct Outcome {
        // Set by whichever callback comes; update, nothing or code then tells which it was. If it
        // stays false, no callback came.
        bool done = false;
        std::optional<wire::UpdateInfo> update;
        bool nothing = false;
        long long code = 0;
        std::string message;
    };
    Outcome Ask(const std::string& lang = "en") {
        // The callbacks share ownership of the outcome, so one that arrives after Ask has returned
        // still writes to live memory.
        auto o = std::make_shared<Outcome>();
        PliqApp::GetUpdate(
            lang,
            [o](const wire::UpdateInfo& u) {
                o->done = true;
                o->update = u;
            },
            [o] {
                o->done = true;
                o->nothing = true;
            },
            [o](long long code, const std::string& m) {
                o->done = true;
                o->code = code;
                o->message = m;
            });
        Wait([&] { return o->done; });
        return *o;
    }
};

}  // namespace

TEST_F(AppService, TheRequestCarriesTheLoginDescriptionAndTheLanguage) {
    LogIn();
    Outcome o = Ask("vi");
    EXPECT_TRUE(o.nothing);
    Seen seen = Last("/api/app/getUpdate");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.status, 200);
    EXPECT_EQ(seen.contentType, "application/json");
    // Comparing parsed JSON ignores key order and spacing, while a missing or extra field still
    // fails.
    EXPECT_EQ(
        json::parse(seen.body),
        json::parse(
            R"({"appId":"hexstack-test","os":1,"version":"0.1.0","lang":"vi","sdkVersion":"1.2.1.1"})"));
}

TEST_F(AppService, AnswersByTheOfferedVersion) {
    // The client reports version 0.1.0. Newer offers, 0.2.0 and 1.0, get through; an equal or
    // older one does not, even with forceUpdate 1. An offer without a version applies to every
    // client.
    struct Case {
        const char* file;
        bool offered;
        int forceUpdate;
    } cases[] = {
        {R"({"forceUpdate": 0, "version": "0.2.0", "message": "Fresh levels", "link": "market://details"})",
         true, 0},
        {R"({"forceUpdate": 1, "version": "1.0", "message": "Please update", "link": "market://x"})", true,
         1},
        {R"({"forceUpdate": 1, "version": "0.1.0", "message": "same version", "link": ""})", false, 0},
        {R"({"forceUpdate": 1, "version": "0.0.9", "message": "older", "link": ""})", false, 0},
        {R"({"forceUpdate": 0, "message": "every version", "link": "l"})", true, 0},
    };
    LogIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto r = Seed("app update set '" + WriteFile("update.json", c.file) + "'");
        ASSERT_EQ(r.code, 0) << r.output;
        Outcome o = Ask();
        ASSERT_TRUE(o.done);
        EXPECT_EQ(o.nothing, !c.offered);
        // Must stop the test on a mismatch, because the lines below read the optional.
        ASSERT_EQ(o.update.has_value(), c.offered);
        if (!c.offered) continue;
        json expected = json::parse(c.file);
        EXPECT_EQ(o.update->forceUpdate, c.forceUpdate);
        // An offer without a version arrives with an empty string, hence the default.
        EXPECT_EQ(o.update->version, expected.value("version", ""));
        EXPECT_EQ(o.update->message, expected["message"]);
        EXPECT_EQ(o.update->link, expected["link"]);
    }
}

TEST_F(AppService, WorksBeforeTheLoginHasFinished) {
    MakeClient(Server().BaseUrl());
    client->GetLoginInfo();  // the description exists from the configuration step on
    ASSERT_EQ(Seed("app update set '" + WriteFile("u.json", R"({"forceUpdate":1,"version":"9"})") + "'").code,
              0);
    Outcome o = Ask();
    ASSERT_TRUE(o.update.has_value());
    EXPECT_EQ(o.update->forceUpdate, 1);
}

TEST_F(AppService, WithoutALoginDescriptionNothingIsSentOrCalled) {
    MakeClient(Server().BaseUrl());
    // The server's record may already hold requests from other tests, so only a change in the
    // count matters.
    int before = Requests(Server(), "/api/app/getUpdate");
    bool called = false;
    PliqApp::GetUpdate(
        "en", [&](const wire::UpdateInfo&) { called = true; }, [&] { called = true; },
        [&](long long, const std::string&) { called = true; });
    // Leaves time for a late request or callback to show up; the captured flag stays in scope
    // meanwhile.
    Run(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(Requests(Server(), "/api/app/getUpdate"), before);
}

TEST_F(AppService, ACommandWithABadFileChangesNothing) {
    // A valid offer comes first, so there is something a rejected command could damage.
    ASSERT_EQ(Seed("app update set '" + WriteFile("a.json", R"({"forceUpdate":1,"version":"5"})") + "'").code,
              0);
    // Three kinds of bad input end with exit code 2: a forceUpdate of the wrong type, text that is
    // not JSON, and a missing file argument.
    EXPECT_EQ(Seed("app update set '" + WriteFile("b.json", R"({"forceUpdate":"yes"})") + "'").code, 2);
    EXPECT_EQ(Seed("app update set '" + WriteFile("c.json", "not json") + "'").code, 2);
    EXPECT_EQ(Seed("app update set").code, 2);
    auto shown = Seed("app update show");
    // Version 5 is still stored, so a file is checked before it replaces the current offer.
    EXPECT_NE(shown.output.find(R"("version":"5")"), std::string::npos) << shown.output;
}
