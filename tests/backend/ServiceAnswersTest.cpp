// What the services make of the server's answers: the exact confirmation and row rules, and hostile
// bodies (truncated, oversized, wrongly typed) fed to every decoder through the real request
// pipeline with a recording HTTP engine, and random bytes from the real server. Nothing may crash,
// no operation may call more than one callback, and the player store must not change.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ClientFixture.h"
#include "backend/RealServerFixture.h"
#include "backend/RecordingHttp.h"
#include "backend/services/PliqApp.h"
#include "backend/services/PliqEventProgress.h"
#include "backend/services/PliqEventTimeline.h"
#include "backend/services/PliqLeaderboadSeason.h"
#include "backend/services/PliqLeaderboard.h"
#include "backend/services/PliqMailBox.h"
#include "backend/services/PliqSendy.h"
#include "backend/services/PliqTime.h"
#include "backend/services/PliqUser.h"
#include "backend/services/ValidatorGiftCode.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/Http.h"
#include "progress/rewards/MailRewards.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "support/TempDir.h"

using namespace backend;
using testing_support::RecordingHttp;

namespace {

// One table of operations and one of bodies are crossed here: each operation is started, its
// request is found in the recording engine, a body is given as the answer, and the callbacks are
// counted in a Calls record. A second table pins down exact results for chosen answers. The same
// operations then run against the real server while it sends random bytes. All three tests compare
// the player's resources with a copy taken before the first answer, which shows whether a bad
// reply paid anything out.
constexpr const char* kBase = "http://127.0.0.1:9";

// What one operation's callbacks saw.
struct Calls {
    // Kept apart so that a test can tell which callback ran, while Total catches an operation that
    // reports twice, such as a success followed by an error.
    int success = 0, error = 0, nothing = 0;
    // Normally the error code, but the rule tests also put a number from a successful answer here,
    // such as an invite count of 7.
    long long code = 0;
    std::string message;
    int Total() const { return success + error + nothing; }
};
using Starter = std::function<void(std::shared_ptr<Calls>)>;

// The handler holds its own share of the record, so an answer that comes after the test has moved
// on still has somewhere to write.
ErrorHandler Err(std::shared_ptr<Calls> c) {
    return [c](long long code, const std::string& m) {
        ++c->error;
        c->code = code;
        c->message = m;
    };
}
template <class... A>
std::function<void(A...)> Ok(std::shared_ptr<Calls> c) {
    // The argument types are named by the caller, since they cannot be deduced; Ok<>(c) makes a
    // handler that takes nothing. The values are ignored and only the call counts.
    return [c](A...) { ++c->success; };
}

// Every operation of the services that reads an answer, by the path it asks.
std::vector<std::pair<std::string, Starter>> Operations() {
    using S = std::shared_ptr<Calls>;
    // Each path is searched for inside the URL actually sent. Where two services share an endpoint
    // the query is part of the entry: rankingType=1 belongs to PliqEventTimeline and rankingType=2
    // to PliqEventProgress. Some operations, such as GetInviteCode, take no error handler, so a
    // refused answer leaves their Total at 0. That is why the tests ask for at most one callback
    // and not for exactly one.
    return {
        {"/api/user/properties",
         [](S c) { PliqUser::GetProperties(Ok<const wire::UserProperties&>(c), Err(c)); }},
        {"/api/user/get/custom/data",
         [](S c) { PliqUser::GetCustomData({"a"}, Ok<const std::string&>(c), Err(c)); }},
        {"/api/user/inviteCode", [](S c) { PliqUser::GetInviteCode(Ok<const std::string&>(c)); }},
        {"/api/user/inviteCount", [](S c) { PliqUser::GetInviteCount(Ok<int>(c)); }},
        {"/api/user/inviteLink", [](S c) { PliqUser::GetInviteLink(Ok<const std::string&>(c)); }},
        {"/api/mail/count/all", [](S c) { PliqMailBox::GetMailCount(Ok<long long>(c), Err(c)); }},
        {"/api/mail/mailnumber",
         [](S c) { PliqMailBox::GetMailNumber(Ok<const std::optional<wire::MailNumnberInfo>&>(c), Err(c)); }},
        {"/api/mail/all",
         [](S c) { PliqMailBox::GetMails(Ok<const std::vector<wire::MailBoxItem>&>(c), "en", Err(c)); }},
        {"/api/mail/read/", [](S c) { PliqMailBox::ReadMail("m1", Ok<>(c), Err(c)); }},
        {"/api/mail/use/", [](S c) { PliqMailBox::UseMail("m1", Ok<>(c), Err(c)); }},
        {"/api/mail/processInput/", [](S c) { PliqMailBox::SubmitInput("m1", "x", Ok<>(c), Err(c)); }},
        {"/api/mail/activated/", [](S c) { PliqMailBox::ActivatedTriggerPoint("t", Ok<>(c), Err(c)); }},
        {"/api/mail/delete", [](S c) { PliqMailBox::DeleteMails({"m1"}, Ok<>(c), Err(c)); }},
        {"/api/leaderboard/global",
         [](S c) { PliqLeaderboard::GetLeaderBoardGlobal(Ok<const wire::LeaderboardInfo&>(c), Err(c)); }},
        {"/api/leaderboard/country",
         [](S c) { PliqLeaderboard::GetLeaderBoardInCountry(Ok<const wire::LeaderboardInfo&>(c), Err(c)); }},
        {"/api/leaderboard/update", [](S c) { PliqLeaderboard::UpdateScore(5, Ok<>(c), Err(c)); }},
        {"/api/leaderboardseason/events",
         [](S c) {
             PliqLeaderboadSeason::GetActiveEventsData(Ok<const std::vector<wire::EventData>&>(c), Err(c));
         }},
        {"/api/leaderboardseason/finishes",
         [](S c) {
             PliqLeaderboadSeason::GetFinishEvents(Ok<const std::vector<wire::SeasonFinishedData>&>(c),
                                                   Err(c));
         }},
        {"/api/leaderboardseason/leaderboard",
         [](S c) { PliqLeaderboadSeason::GetLeaderBoard("S", Ok<const wire::LeaderboardInfo&>(c), Err(c)); }},
        {"/api/leaderboardseason/update",
         [](S c) { PliqLeaderboadSeason::UpdateScore("S", 1, Ok<>(c), Err(c)); }},
        {"/api/leaderboardseason/claim/",
         [](S c) { PliqLeaderboadSeason::ClaimReward("S", Ok<>(c), Err(c)); }},
        {"/api/sdk/ranking/events?rankingType=1",
         [](S c) {
             PliqEventTimeline::GetActiveEventsData(1, Ok<const std::vector<wire::EventData>&>(c), Err(c));
         }},
        {"/api/sdk/ranking/events?rankingType=2",
         [](S c) { PliqEventProgress::GetEventData("t", Ok<const wire::EventData&>(c), Err(c)); }},
        {"/api/sdk/ranking/finishes?rankingType=1",
         [](S c) {
             PliqEventTimeline::GetFinishEvents(Ok<const std::vector<wire::EventFinishedData>&>(c), Err(c));
         }},
        {"/api/sdk/ranking/finishes?rankingType=2",
         [](S c) {
             PliqEventProgress::GetFinishEvents(Ok<const std::vector<wire::EventFinishedData>&>(c), Err(c));
         }},
        {"/api/sdk/ranking/leaderboard/E?score",
         [](S c) {
             PliqEventTimeline::UpdateScoreAndGetLeaderBoard(
                 "E", 1, Ok<const std::vector<wire::UserData>&>(c), Err(c));
         }},
        {"/api/sdk/ranking/leaderboard/E?rankingType=2",
         [](S c) {
             PliqEventProgress::UpdateScoreAndGetLeaderBoard(
                 "E", 1, Ok<const std::vector<wire::UserData>&>(c), Err(c));
         }},
        {"/api/sdk/ranking/claim/E?rankingType=1",
         [](S c) { PliqEventTimeline::ClaimReward("E", Ok<>(c), Err(c)); }},
        {"/api/sdk/ranking/claim/E?rankingType=2",
         [](S c) { PliqEventProgress::ClaimReward("E", Ok<>(c), Err(c)); }},
        {"/api/giftcode/sdk/check/",
         [](S c) {
             // This error handler receives only a message, so Err does not fit, and code stays 0
             // even when the redemption fails.
             ValidatorGiftCode::RedeemGiftCode("CODE", Ok<const std::string&>(c), [c](const std::string& m) {
                 ++c->error;
                 c->message = m;
             });
         }},
        {"/api/sendy/subscribe/",
         [](S c) { PliqSendy::Subscribe("a@b.c", "", std::nullopt, Ok<>(c), Err(c)); }},
        {"/api/sendy/subscribers/status/",
         [](S c) { PliqSendy::CheckSubscribeStatus("a@b.c", Ok<wire::SendySubscribedStatus>(c), Err(c)); }},
        {"/api/time/utctime",
         [](S c) {
             // As with the gift code, the error comes as a message alone and leaves code at 0.
             PliqTime::GetUTCTime(Ok<const engine::DateTime&>(c), [c](const std::string& m) {
                 ++c->error;
                 c->message = m;
             });
         }},
        {"/api/app/getUpdate",
         [](S c) {
             // The middle callback is for having no update to offer, which is neither a success
             // nor an error, so it has its own counter.
             PliqApp::GetUpdate(
                 "en", Ok<const wire::UpdateInfo&>(c), [c] { ++c->nothing; }, Err(c));
         }},
    };
}

std::vector<std::string> HostileBodies() {
    // Twenty thousand arrays opened and never closed, aimed at parsers that recurse once for each
    // level.
    std::string deep(20000, '[');
    std::string wide = "[";
    // A well-formed array of 100,000 rows of seven fields, about 1.6 MB. It tests sheer length,
    // with nothing wrong in the syntax. Only the first row goes without a leading comma.
    for (int i = 0; i < 100000; ++i) wide += i ? ",\"a|b|c|d|e|6|0\"" : "\"a|b|c|d|e|6|0\"";
    wide += "]";
    // The list runs from cut-off text through plain values to valid JSON of the wrong shape, then
    // to sheer size. The garbage string is given its length because it begins with a zero byte, at
    // which a plain C string would end. Some numbers are too big for their type: 99999999999 for
    // 32 bits, the row of nines for 64 bits, and 1e400 for a double. The long run of A is 2 << 20
    // bytes, or 2 MiB.
    return {
        "",
        "{",
        "[",
        "[\"a|b",
        "{\"leaderboard\": [\"VN|Vietnam|u1|Ann|av|1",
        std::string("\0\xff\xfe garbage \x01", 14),
        "null",
        "true",
        "\"text\"",
        "1\n",
        "2",
        "99999999999999999999999999",
        "-1",
        "1e400",
        "{\"code\": \"1\"}",
        "{\"code\": 1, \"result\": 7}",
        "{\"code\": 0, \"result\": {\"gift\": [1]}}",
        "{\"username\": 5}",
        "{\"leaderboard\": [1, 2]}",
        "{\"leaderboard\": [\"too|short\"]}",
        "{\"leaderboard\": {\"a\": 1}}",
        "{\"rank\": 99999999999}",
        "[1, 2, 3]",
        "[\"a|b\"]",
        "[{\"rewards\": [{\"topRange\": \"no bar\"}]}]",
        "[{\"rewards\": 5}]",
        "[{\"topPlayerRawDatas\": [\"a|b|c\"]}]",
        "[{\"id\": 1, \"type\": \"x\"}]",
        "{\"Total\": 1e400}",
        "{\"forceUpdate\": \"yes\"}",
        "{\"id\": [], \"data\": 5}",
        "{\"data\": {\"k\": {\"deep\": [1, {\"x\": null}]}}}",
        deep,
        std::string(2 << 20, 'A'),
        wide,
    };
}

// Gives each test a logged-in client, a recording engine and a live DataControl whose resources
// have been copied, so that any payment shows as a difference.
class HostileAnswers : public testing_support::ClientFixture {
  protected:
    void SetUp() override {
        ClientFixture::SetUp();
        http = std::make_shared<RecordingHttp>();
        engine::net::Http::Install(http);
        // The data path and the preferences are switched to an empty place before DataControl is
        // created, so the store neither starts from nor writes over data left by other runs.
        engine::Paths::SetPersistentDataPath(data.Path());
        engine::Prefs::ResetForTests();
        MakeClient(kBase);
        client->GetLoginInfo();
        client->Init();
        // Request 0 is already the login: this client is made directly and not by the controller,
        // so no configuration request comes before it.
        http->Answer(0, 200, LoginAnswer("tok", engine::Clock::UtcNow().Ticks()));
        Frames(2);
        ASSERT_TRUE(client->IsLoggedIn());
        engine::World::BuildScope scope(*world);
        MessageManager::Ensure(*world);
        // The scenes are registered with builders that do nothing, so their names are known
        // without any real scene content being built.
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
        // A borrowed pointer: the component belongs to the world and must not be used after the
        // base tear-down.
        store = world->Create("DataControl")->Add<DataControl>();
        Frames(2);
        // Copied after two frames, so that anything the store does while starting is already in
        // the copy and does not count as a change.
        before = store->gameData.resources;
    }
    void TearDown() override {
        // The base tear-down comes first, while the engine, the preferences and the data path are
        // still those the test ran with. The rest is shared by the whole process and has to be put
        // back for the next test.
        ClientFixture::TearDown();
        engine::net::Http::Uninstall(http.get());
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    std::shared_ptr<RecordingHttp> http;
    testing_support::TempDir data{"hexstack-hostile"};
    DataControl* store = nullptr;
    std::vector<ItemValue> before;
};

}  // namespace

TEST_F(HostileAnswers, EveryDecoderSurvivesEveryHostileBody) {
    std::vector<std::string> bodies = HostileBodies();
    for (const auto& [path, start] : Operations()) {
        for (size_t b = 0; b < bodies.size(); ++b) {
            // Names the operation and the body's position in the list, since a failure inside two
            // nested loops would otherwise not say which pair caused it.
            SCOPED_TRACE(path + " body " + std::to_string(b));
            auto calls = std::make_shared<Calls>();
            // The count before the start is also the index the new request will get.
            std::size_t sent = http->Count();
            start(calls);
            // Both checks are fatal because the answer below goes to that index; with no request,
            // or a different one, the body would reach the wrong decoder or none.
            ASSERT_EQ(http->Count(), sent + 1);
            ASSERT_NE(http->Request(sent).url.find(path), std::string::npos) << http->Request(sent).url;
            // The status is always 200, so the body gets past the status check and reaches the
            // decoder.
            http->Answer(sent, 200, bodies[b]);
            Frames(2);
            // Zero is allowed, for operations that drop a bad answer without having an error
            // handler to tell.
            EXPECT_LE(calls->Total(), 1);
        }
    }
    // Hostile mails listed and claimed: nothing is paid.
    auto mails = std::make_shared<std::vector<wire::MailBoxItem>>();
    PliqMailBox::GetMails([mails](const std::vector<wire::MailBoxItem>& m) { *mails = m; }, "en", {});
    // The list itself is valid and only its rewards vary: m1 has a proper amount of 5, m2 a
    // negative one, and m3 an object where the others have an array. All three must still be
    // listed, so it is the claim that has to deal with them.
    http->Answer(http->Count() - 1, 200,
                 R"([{"id": "m1", "type": 2, "reward": "[{\"id\": \"c_1\", \"number\": 5}]"},
                     {"id": "m2", "type": 2, "reward": "[{\"id\": \"c_1\", \"number\": -5}]"},
                     {"id": "m3", "type": 2, "reward": "{\"c_1\": 5}"}])");
    Frames(2);
    ASSERT_EQ(mails->size(), 3u);
    // Every body now serves as the answer to a claim, tried on each of the three mails.
    for (const std::string& body : bodies) {
        for (const auto& mail : *mails) {
            std::size_t sent = http->Count();
            MailRewards::Claim(mail, {});
            if (http->Count() == sent) continue;  // refused before asking
            // "1\n" is the one body in the list that mail calls take as a confirmation, so m1
            // could rightly be paid for it. It is swapped for "2", which confirms nothing, to keep
            // the expected change at zero.
            http->Answer(sent, 200, body == "1\n" ? "2" : body);
            Frames(2);
        }
    }
    // A single comparison at the end is enough: it covers the decoders above as well as all the
    // claims.
    EXPECT_EQ(store->gameData.resources, before);
}

TEST_F(HostileAnswers, ConfirmationsAndRowsFollowTheirExactRules) {
    // One request with its answer and the expected outcome. The table below fills the fields by
    // position, so their order must match it.
    struct Case {
        // Also the key into the messages map, so renaming a case in only one place silently drops
        // its message check.
        const char* what;
        std::string path;
        std::function<void(std::shared_ptr<Calls>)> start;
        std::string body;
        int success;
        // The error code, or the number delivered when the operation succeeds with one; 0 where
        // neither applies.
        long long code;
    };
    using S = std::shared_ptr<Calls>;
    auto read = [](S c) { PliqMailBox::ReadMail("m1", Ok<>(c), Err(c)); };
    auto claim = [](S c) { PliqEventTimeline::ClaimReward("E", Ok<>(c), Err(c)); };
    auto code = [](S c) {
        // Stores the text as well as counting the call, so that the change to upper case can be
        // checked.
        PliqUser::GetInviteCode([c](const std::string& t) { ++c->success, c->message = t; });
    };
    // The number goes into code, which lets the table tell 7 read correctly from a success with
    // some other value.
    auto count = [](S c) { PliqUser::GetInviteCount([c](int n) { ++c->success, c->code = n; }); };
    auto mails = [](S c) {
        PliqMailBox::GetMailCount([c](long long n) { ++c->success, c->code = n; }, Err(c));
    };
    auto board = [](S c) {
        PliqLeaderboard::GetLeaderBoardGlobal(
            [c](const wire::LeaderboardInfo& b) {
                ++c->success;
                // Packs the result into one string: the number of rows, then whose row the first
                // one is and its score. A row ending in |5|0 gives "1 self 5".
                c->message = std::to_string(b.leaderboard.size()) +
                             (b.leaderboard.empty()     ? ""
                              : b.leaderboard[0].isSelf ? " self"
                                                        : " other") +
                             (b.leaderboard.empty() ? "" : " " + std::to_string(b.leaderboard[0].score));
            },
            Err(c));
    };
    auto rows = [](S c) {
        PliqEventTimeline::UpdateScoreAndGetLeaderBoard(
            "E", 1,
            [c](const std::vector<wire::UserData>& r) {
                ++c->success;
                // Only the owner of the first row is recorded, since that is what the number of
                // fields decides.
                c->message = r.empty() ? "" : (r[0].isSelf ? "self" : "other");
            },
            Err(c));
    };
    auto events = [](S c) {
        PliqLeaderboadSeason::GetActiveEventsData(
            [c](const std::vector<wire::EventData>& e) {
                ++c->success;
                // With a reward present this gives its range, so 1|3 becomes "1-3"; without one it
                // gives the number of events, so an empty array becomes "0".
                c->message = e.empty() || e[0].rewards.empty()
                                 ? std::to_string(e.size())
                                 : std::to_string(e[0].rewards[0].fromTop) + "-" +
                                       std::to_string(e[0].rewards[0].toTop);
            },
            Err(c));
    };
    auto update = [](S c) {
        PliqApp::GetUpdate(
            "en", Ok<const wire::UpdateInfo&>(c), [c] { ++c->nothing; }, Err(c));
    };
    // Success and error both write to message; the success count in the table tells which of the
    // two it was.
    auto gift = [](S c) {
        ValidatorGiftCode::RedeemGiftCode(
            "X", [c](const std::string& g) { ++c->success, c->message = g; },
            [c](const std::string& m) { ++c->error, c->message = m; });
    };
    // Near neighbours stand side by side to show where each rule turns. A mail confirmation may
    // end in a line break, a ranking claim may not. A refused confirmation reports 200, the status
    // it came with, while rows and events of the wrong shape report 500. On the leaderboard a
    // seventh field of 0 means self and 1 means other, six fields mean other, and five are too
    // few. Ranking rows need four fields, and a fifth marks self even when it is empty. A score or
    // range start that is not a number reads as 0.
    Case cases[] = {
        {"mail read 1 with a line break", "/api/mail/read/", read, "1\n", 1, 0},
        {"mail read 2", "/api/mail/read/", read, "2", 0, 200},
        {"claim 1", "/api/sdk/ranking/claim/", claim, "1", 1, 0},
        {"claim 1 with a line break", "/api/sdk/ranking/claim/", claim, "1\n", 0, 200},
        {"invite code upper-cased", "/api/user/inviteCode", code, "ab3x", 1, 0},
        {"invite count", "/api/user/inviteCount", count, "7", 1, 7},
        {"invite count not a number", "/api/user/inviteCount", count, "seven", 0, 0},
        {"mail count empty", "/api/mail/count/all", mails, "", 1, 0},
        {"mail count", "/api/mail/count/all", mails, " 12\n", 1, 12},
        {"row of seven ending 0", "/api/leaderboard/global", board,
         R"({"leaderboard":["VN|Vietnam|u1|Ann|av|5|0"]})", 1, 0},
        {"row of seven ending 1", "/api/leaderboard/global", board,
         R"({"leaderboard":["VN|Vietnam|u1|Ann|av|5|1"]})", 1, 0},
        {"row of six, score not a number", "/api/leaderboard/global", board,
         R"({"leaderboard":["VN|Vietnam|u1|Ann|av|x"]})", 1, 0},
        {"row of five", "/api/leaderboard/global", board, R"({"leaderboard":["VN|Vietnam|u1|Ann|av"]})", 0,
         500},
        {"ranking row of four", "/api/sdk/ranking/leaderboard/", rows, R"(["u1|Ann|av|5"])", 1, 0},
        {"ranking row of five", "/api/sdk/ranking/leaderboard/", rows, R"(["u1|Ann|av|5|"])", 1, 0},
        {"ranking row of three", "/api/sdk/ranking/leaderboard/", rows, R"(["u1|Ann|av"])", 0, 500},
        {"reward range 1|3", "/api/leaderboardseason/events", events, R"([{"rewards":[{"topRange":"1|3"}]}])",
         1, 0},
        {"reward range x|3", "/api/leaderboardseason/events", events, R"([{"rewards":[{"topRange":"x|3"}]}])",
         1, 0},
        {"reward range without a bar", "/api/leaderboardseason/events", events,
         R"([{"rewards":[{"topRange":"13"}]}])", 0, 500},
        {"events: an empty array", "/api/leaderboardseason/events", events, "[]", 1, 0},
        {"events: not an array", "/api/leaderboardseason/events", events, R"({"id":"S"})", 0, 500},
        {"update: empty", "/api/app/getUpdate", update, "", 0, 0},
        {"update: unreadable", "/api/app/getUpdate", update, R"({"forceUpdate":"soon"})", 0, 200},
        {"gift refused without a message", "/api/giftcode/", gift, R"({"code":1})", 0, 0},
        {"gift without a gift", "/api/giftcode/", gift, R"({"code":0})", 1, 0},
        {"gift: empty answer", "/api/giftcode/", gift, "", 0, 0},
    };
    // Holds only the cases whose text matters. An empty string here is a real expectation: the
    // refused mail and claim must report no message, while a case missing from the map is not
    // checked at all.
    const std::map<std::string, std::string> messages = {
        {"invite code upper-cased", "AB3X"},
        {"row of seven ending 0", "1 self 5"},
        {"row of seven ending 1", "1 other 5"},
        {"row of six, score not a number", "1 other 0"},
        {"ranking row of four", "other"},
        {"ranking row of five", "self"},
        {"reward range 1|3", "1-3"},
        {"reward range x|3", "0-3"},
        {"events: an empty array", "0"},
        {"gift refused without a message", "This giftcode out of quota"},
        {"gift without a gift", ""},
        {"gift: empty answer", "Server error!"},
        {"mail read 2", ""},
        {"claim 1 with a line break", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto calls = std::make_shared<Calls>();
        // As above, the count before the start is the index of the request about to be made, so
        // cases can share one engine without being reset.
        std::size_t sent = http->Count();
        c.start(calls);
        ASSERT_EQ(http->Count(), sent + 1);
        EXPECT_NE(http->Request(sent).url.find(c.path), std::string::npos);
        http->Answer(sent, 200, c.body);
        Frames(2);
        EXPECT_EQ(calls->success, c.success);
        // Checked even for cases that expect no callback: the 0 there shows that no error was
        // reported.
        EXPECT_EQ(calls->code, c.code);
        // The C string converts to the map's key type for the lookup, so names are compared by
        // their text and not by address.
        if (auto m = messages.find(c.what); m != messages.end()) {
            EXPECT_EQ(calls->message, m->second);
        }
    }
    // An empty update answer means nothing to update.
    auto calls = std::make_shared<Calls>();
    // Run separately because the table has no column for the nothing callback; its own
    // empty-update case can only show that neither success nor error ran.
    update(calls);
    http->Answer(http->Count() - 1, 200, "");
    Frames(2);
    EXPECT_EQ(calls->nothing, 1);
    // None of the accepted answers may touch the store either: reading a mail or a gift code only
    // hands the result to the caller.
    EXPECT_EQ(store->gameData.resources, before);
}

namespace {

// A separate fixture, because here the bytes must pass through the platform's HTTP and a real
// connection, which the recording engine leaves out.
class GarbageFromTheServer : public testing_support::RealServerFixture {};

}  // namespace

TEST_F(GarbageFromTheServer, RandomBytesFromEveryEndpointChangeNothing) {
    // The login path is not in the list, so the client can log in undisturbed. The rate of 0.9
    // lets some answers through intact, which mixes good replies with bad ones, and the seed fixes
    // the server's random choices.
    testing_support::DevServer server(
        testing_support::DevServerOptions()
            .Faults("garbage=0.9")
            .Seed(11)
            .FaultPaths(
                "/api/user,/api/mail,/api/leaderboard,/api/sdk,/api/giftcode,/api/sendy,/api/time,/api/app"));
    ASSERT_TRUE(server.Running());
    testing_support::TempDir data("hexstack-garbage");
    engine::Paths::SetPersistentDataPath(data.Path());
    engine::Prefs::ResetForTests();
    InstallHttp(server.BaseUrl());
    MakeClient(server.BaseUrl());
    client->Init();
    ASSERT_TRUE(StepUntil([&] { return client->IsLoggedIn(); }, 10)) << server.Log();
    DataControl* store = nullptr;
    {
        // The build scope closes with this block, before any further frames are stepped.
        engine::World::BuildScope scope(*world);
        MessageManager::Ensure(*world);
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
        store = world->Create("DataControl")->Add<DataControl>();
    }
    Run(0.1);
    // Taken after a short run, so that the store's own start-up is not mistaken for a payment.
    std::vector<ItemValue> before = store->gameData.resources;
    std::vector<std::shared_ptr<Calls>> all;
    for (int round = 0; round < 4; ++round) {
        for (const auto& [path, start] : Operations()) {
            auto calls = std::make_shared<Calls>();
            // The records are kept until the end, so that a second callback arriving long after
            // its own turn is still counted.
            all.push_back(calls);
            start(calls);
            // Stops at the first callback or once nothing is in flight. The second condition is
            // needed for operations without an error handler, which may stay silent after a bad
            // answer and would otherwise use up the full three seconds.
            StepUntil([&] { return calls->Total() > 0 || http->InFlight() == 0; }, 3);
            // A few more frames let an answer that has just landed be delivered before the next
            // operation starts.
            Run(0.05);
        }
        auto mails = std::make_shared<std::vector<wire::MailBoxItem>>();
        // If this answer is garbage too, the list stays empty and the round makes no claims; an
        // intact one supplies mails whose claims may then be answered with garbage.
        PliqMailBox::GetMails([mails](const std::vector<wire::MailBoxItem>& m) { *mails = m; }, "en", {});
        Run(0.3);
        for (const auto& mail : *mails) MailRewards::Claim(mail, {});
        Run(0.3);
    }
    Run(1);
    // Checked only after the last round and one more second, when late callbacks have had their
    // chance to run.
    for (const auto& c : all) EXPECT_LE(c->Total(), 1);
    // Guards against an empty pass. Four rounds of 34 operations and a mail list make 140 requests
    // before any claims, and nine tenths of those is 126, so 50 leaves ample room while still
    // proving that the fault was active.
    EXPECT_GT(CountRows(server, "SELECT count(*) FROM requests WHERE fault = 'garbage'"), 50);
    EXPECT_EQ(store->gameData.resources, before);
    // This test set the preferences and the data path itself, outside any SetUp, so it puts them
    // back itself.
    engine::Prefs::ResetForTests();
    engine::Paths::SetPersistentDataPath("");
}
