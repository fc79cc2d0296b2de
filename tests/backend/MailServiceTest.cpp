// PliqMailBox against the real local server, with mails seeded from its command line, and a reward
// mail claimed into the player store.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ServiceSuiteFixture.h"
#include "backend/services/PliqMailBox.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "progress/rewards/MailRewards.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"

using namespace backend;
using nlohmann::json;
using testing_support::ServiceSuiteFixture;
using Result = testing_support::ServiceOutcome;

namespace {

// Every test starts logged in, on a data folder of its own and with fresh preferences. Mails are
// seeded for the current user through the server's command line and read back through PliqMailBox;
// the helpers turn its callbacks into plain return values by running the world until an answer
// comes. The player store is built only by the tests that claim rewards.
class MailService : public ServiceSuiteFixture {
  protected:
    void SetUp() override {
        ServiceSuiteFixture::SetUp();
        engine::Paths::SetPersistentDataPath(data_.Path());
        engine::Prefs::ResetForTests();
        LogIn();
    }
    void TearDown() override {
        // The base is taken down while the data path still points at the test's folder; the path
        // is cleared last.
        ServiceSuiteFixture::TearDown();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
    }
    // The player store in this world, on the test's data folder.
    DataControl* Store() {
        // An existing store is returned as it is, so repeated calls share one. A new one is made
        // only when no instance is alive.
        if (DataControl::Instance()) return DataControl::Instance();
        engine::World::BuildScope scope(*world);
        MessageManager::Ensure(*world);
        // The scene names are registered with builders that do nothing, so they are known to this
        // world without any of their content.
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
        return world->Create("DataControl")->Add<DataControl>();
    }
    // The command names the current user, so this must come after the login, and the mails belong
    // to that player only.
    void SeedMails(const std::string& mails) {
        auto r = Seed("mail add " + userId + " '" + WriteFile("mails.json", mails) + "'");
        ASSERT_EQ(r.code, 0) << r.output;
    }
    // The error callback ends the wait as well, so a failed request gives an empty list. Tests
    // that expect mails therefore check the size or look up a title.
    std::vector<wire::MailBoxItem> Mails(const std::string& lang = "en") {
        std::vector<wire::MailBoxItem> out;
        bool done = false;
        PliqMailBox::GetMails(
            [&](const std::vector<wire::MailBoxItem>& m) {
                out = m;
                done = true;
            },
            lang, [&](long long, const std::string&) { done = true; });
        Wait([&] { return done; });
        return out;
    }
    long long Count() {
        // -1 stands for no answer yet, because 0 is a valid count. Errors have no handler here, so
        // a result of -1 means that no count arrived.
        long long n = -1;
        PliqMailBox::GetMailCount([&](long long c) { n = c; }, {});
        Wait([&] { return n >= 0; });
        return n;
    }
    // Returns the first mail with this title, or nullptr. The pointer refers into the given
    // vector, so with a temporary list it must be used or copied within the same statement.
    const wire::MailBoxItem* Titled(const std::vector<wire::MailBoxItem>& mails, const std::string& title) {
        for (const auto& m : mails)
            if (m.title == title) return &m;
        return nullptr;
    }

    testing_support::TempDir data_{"hexstack-mail-data"};
};

// Of these six mails four are visible at first: "Later" waits for its trigger point and "Old" has
// expired. The order matters, because a test reads the table rows by position. A reward is itself
// JSON text held in a string, hence the escaped quotes.
const char* kMails = R"([
  {"title": "Welcome", "body": "Hello", "type": 1, "translations": {"fr": {"title": "Bienvenue", "body": "Salut"}}},
  {"title": "Gift", "body": "For you", "type": 2, "reward": "[{\"id\": \"c_1\", \"number\": 50}, {\"id\": \"b_1\", \"number\": 2}]", "rewardType": "items", "metaData": "m1"},
  {"title": "Visit", "type": 3, "link": "https://example.invalid/page"},
  {"title": "Poll", "type": 4, "body": "Your favourite colour?"},
  {"title": "Later", "type": 1, "triggerPoint": "level_5"},
  {"title": "Old", "type": 1, "expiredAt": "2000-01-01T00:00:00Z"}
])";

}  // namespace

TEST_F(MailService, CountsAndListsTheVisibleMails) {
    SeedMails(kMails);
    EXPECT_EQ(Count(), 4);
    Seen count = Last("/api/mail/count/all");
    EXPECT_EQ(count.method, "GET");
    EXPECT_EQ(count.body, "");

    std::optional<wire::MailNumnberInfo> number;
    bool done = false;
    PliqMailBox::GetMailNumber(
        [&](const std::optional<wire::MailNumnberInfo>& n) {
            number = n;
            done = true;
        },
        {});
    ASSERT_TRUE(Wait([&] { return done; }));
    ASSERT_TRUE(number);
    // "Later" and "Old" are of type 1 as well, so this would be 3 if hidden mails were counted.
    EXPECT_EQ(number->Normal, 1);
    EXPECT_EQ(number->Reward, 1);
    EXPECT_EQ(number->OpenLink, 1);
    EXPECT_EQ(number->Input, 1);
    EXPECT_EQ(number->Total, 4);

    std::vector<wire::MailBoxItem> mails = Mails("fr");
    EXPECT_EQ(Last("/api/mail/all").query, "lang=fr");
    ASSERT_EQ(mails.size(), 4u);
    // Only the welcome mail has a French text and is listed under it. The others keep their own
    // titles, so "Gift" is still found below.
    ASSERT_TRUE(Titled(mails, "Bienvenue"));
    EXPECT_EQ(Titled(mails, "Bienvenue")->body, "Salut");
    const wire::MailBoxItem* gift = Titled(mails, "Gift");
    ASSERT_TRUE(gift);
    EXPECT_EQ(gift->type, static_cast<int>(wire::MailContentType::Reward));
    EXPECT_EQ(gift->rewardType, "items");
    EXPECT_EQ(gift->metaData, "m1");
    EXPECT_FALSE(gift->read);
    EXPECT_GT(gift->createdAt, 0);
    // Created a moment ago on the server's clock; "Old" is gone, the rest never expire.
    EXPECT_LT(std::llabs((gift->GetCreatedAtTime() - engine::DateTime(ServerTicks())).Ticks()),
              60 * kTicksPerSecond);
    // A mail without an expiry date reads as MinValue, so that value means "never" and not a date
    // long past.
    EXPECT_EQ(gift->GetExpiredAtTime(), engine::DateTime::MinValue());
    EXPECT_EQ(Titled(mails, "Visit")->link, "https://example.invalid/page");
}

// The steps run in order on the same mails, and several outcomes rest on an earlier step. At the
// end the table, the count and the list must all show what the steps did.
TEST_F(MailService, ReadUseInputTriggerAndDeleteMoveTheMailsOn) {
    SeedMails(kMails);
    std::vector<wire::MailBoxItem> mails = Mails();
    // The ids are copied out as strings, since the steps and the later checks need them for the
    // whole test.
    std::string welcome = Titled(mails, "Welcome")->id, visit = Titled(mails, "Visit")->id,
                poll = Titled(mails, "Poll")->id;
    struct Step {
        const char* what;
        std::function<void(std::function<void()>, ErrorHandler)> op;
        std::string path, query;
        bool ok;
        long long code;
        std::string message;
    };
    // Reading twice is fine, but using twice gives 409, and answering the poll counts as using it.
    // Reordering these entries would change the expected results.
    std::vector<Step> steps = {
        {"read", [&](auto s, auto e) { PliqMailBox::ReadMail(welcome, s, e); }, "/api/mail/read/" + welcome,
         "", true, 0, ""},
        {"read again", [&](auto s, auto e) { PliqMailBox::ReadMail(welcome, s, e); },
         "/api/mail/read/" + welcome, "", true, 0, ""},
        {"use an open-link mail", [&](auto s, auto e) { PliqMailBox::UseMail(visit, s, e); },
         "/api/mail/use/" + visit, "", true, 0, ""},
        {"use it twice", [&](auto s, auto e) { PliqMailBox::UseMail(visit, s, e); }, "/api/mail/use/" + visit,
         "", false, 409, "mail " + visit + " was already used"},
        {"answer the poll", [&](auto s, auto e) { PliqMailBox::SubmitInput(poll, "red & blue, 100%", s, e); },
         "/api/mail/processInput/" + poll, "inputValue=red%20%26%20blue%2C%20100%25", true, 0, ""},
        {"use the poll", [&](auto s, auto e) { PliqMailBox::UseMail(poll, s, e); }, "/api/mail/use/" + poll,
         "", false, 409, "mail " + poll + " was already used"},
        {"trigger point", [&](auto s, auto e) { PliqMailBox::ActivatedTriggerPoint("level_5", s, e); },
         "/api/mail/activated/level_5", "", true, 0, ""},
        {"an unknown mail", [&](auto s, auto e) { PliqMailBox::ReadMail("m999999", s, e); },
         "/api/mail/read/m999999", "", false, 404, "no mail m999999"},
        {"an id with a slash", [&](auto s, auto e) { PliqMailBox::ReadMail("../count/all", s, e); },
         "/api/mail/read/../count/all", "", false, 404, "no mail ../count/all"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        Result r = Confirm(step.op);
        ASSERT_TRUE(r.done);
        EXPECT_EQ(r.ok, step.ok);
        EXPECT_EQ(r.code, step.code);
        EXPECT_EQ(r.message, step.message);
        // The recorded path shows how an id was sent. "../count/all" must arrive as written and be
        // refused as an unknown mail; folded into /api/mail/count/all it would have reached the
        // count instead.
        Seen seen = Last(step.path);
        EXPECT_TRUE(seen.found) << step.path;
        EXPECT_EQ(seen.method, "GET");
        // The poll's answer must be percent-encoded. Unencoded, the & in "red & blue, 100%" would
        // end the value after "red ".
        EXPECT_EQ(seen.query, step.query);
    }
    // Ordering by id gives the order of the seeded file, with 0 for Welcome, 2 for Visit and 3 for
    // Poll.
    auto rows =
        Rows("SELECT title, read, used, input_value FROM mails WHERE user_id = ?1 ORDER BY id", {userId});
    EXPECT_EQ(rows[0]["read"], "1");  // Welcome
    EXPECT_EQ(rows[2]["used"], "1");  // Visit
    EXPECT_EQ(rows[3]["input_value"], "red & blue, 100%");
    EXPECT_EQ(Count(), 5);  // "Later" has arrived
    EXPECT_TRUE(Titled(Mails(), "Welcome")->read);

    Result deleted = Confirm([&](auto s, auto e) { PliqMailBox::DeleteMails({welcome, visit}, s, e); });
    EXPECT_TRUE(deleted.ok);
    Seen seen = Last("/api/mail/delete");
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.contentType, "application/json");
    // The body is a bare JSON array of ids in the order given, without spaces.
    EXPECT_EQ(seen.body, "[\"" + welcome + "\",\"" + visit + "\"]");
    // Five mails were visible and two are gone; the used poll still counts.
    EXPECT_EQ(Count(), 3);
    EXPECT_TRUE(Confirm([&](auto s, auto e) { PliqMailBox::DeleteMails({}, s, e); }).ok);
    // An empty selection is still sent, as an empty array, and the server accepts it.
    EXPECT_EQ(Last("/api/mail/delete").body, "[]");
}

TEST_F(MailService, ARewardMailIsClaimedIntoTheStoreOnceAndSaved) {
    SeedMails(kMails);
    DataControl* store = Store();
    Run(0.1);
    // The starting balances are the baseline, so the test does not depend on what a new player
    // owns.
    int coins = store->GetResource("c_1"), hammers = store->GetResource("b_1");
    // The mail is copied because the list is a temporary. The copy also keeps the unused state,
    // which the second claim needs.
    const wire::MailBoxItem gift = *Titled(Mails(), "Gift");

    struct Claimed {
        bool done = false, claimed = false;
        long long code = 0;
        std::string message;
    };
    auto claim = [&](const wire::MailBoxItem& mail) {
        // The result is shared with the callback, so an answer that comes after the wait has given
        // up still writes to live memory.
        auto c = std::make_shared<Claimed>();
        MailRewards::Claim(mail, [c](bool ok, long long code, const std::string& m) {
            *c = Claimed{true, ok, code, m};
        });
        Wait([&] { return c->done; });
        return *c;
    };
    Claimed first = claim(gift);
    ASSERT_TRUE(first.claimed) << first.code << " " << first.message;
    EXPECT_EQ(store->GetResource("c_1"), coins + 50);
    EXPECT_EQ(store->GetResource("b_1"), hammers + 2);
    // Saved: a new store on the same folder reads the same balances.
    world.reset();
    // The old world is gone, so client, scene and store must all be set again before they are
    // used.
    client = nullptr;
    world = std::make_unique<engine::World>();
    scene = world->scenes().CreateEmpty("Test");
    LogIn();
    // This builds a new store only because the old instance went with its world; otherwise Store
    // would hand back the same object and nothing would be read from disk.
    store = Store();
    Run(0.1);
    EXPECT_EQ(store->GetResource("c_1"), coins + 50);
    EXPECT_EQ(store->GetResource("b_1"), hammers + 2);

    // The mail as it was listed (not yet used): the server refuses, and nothing is paid again.
    Claimed second = claim(gift);
    EXPECT_FALSE(second.claimed);
    EXPECT_EQ(second.code, 409);
    EXPECT_EQ(second.message, "mail " + gift.id + " was already used");
    // As listed now, the client knows it is used and does not ask.
    const wire::MailBoxItem now = *Titled(Mails(), "Gift");
    EXPECT_TRUE(now.used);
    // Code and message are left unchecked, as this refusal comes from the client and not from the
    // server.
    EXPECT_FALSE(claim(now).claimed);
    EXPECT_EQ(store->GetResource("c_1"), coins + 50);
    EXPECT_EQ(store->GetResource("b_1"), hammers + 2);
}

// A reward the client cannot read must be turned down before the mail is used on the server, or
// the player would lose it unpaid. One mail names c_9, the other an amount beyond a 32-bit int.
TEST_F(MailService, ARewardThatDoesNotReadIsNotClaimed) {
    SeedMails(R"([{"title": "Bad", "type": 2, "reward": "[{\"id\": \"c_9\", \"number\": 5}]"},
                  {"title": "Huge", "type": 2, "reward": "[{\"id\": \"c_1\", \"number\": 99999999999}]"}])");
    DataControl* store = Store();
    Run(0.1);
    int coins = store->GetResource("c_1");
    for (const auto& mail : Mails()) {
        // claimed starts as true, so a callback that never ran cannot pass for a refusal.
        bool done = false, claimed = true;
        MailRewards::Claim(mail, [&](bool ok, long long, const std::string&) {
            done = true;
            claimed = ok;
        });
        // There is no wait before this check: the refusal must come from within Claim itself.
        EXPECT_TRUE(done);
        EXPECT_FALSE(claimed);
    }
    // The server's request log shows that neither mail was sent for use.
    EXPECT_EQ(
        Rows("SELECT id FROM requests WHERE path LIKE '/api/mail/use/%' AND user_id = ?1", {userId}).size(),
        0u);
    EXPECT_EQ(store->GetResource("c_1"), coins);
}

TEST_F(MailService, TenThousandMailsAreListed) {
    std::string file = "[";
    // Every entry but the first gets a comma in front, which keeps the array valid JSON.
    for (int i = 0; i < 10000; ++i)
        file += std::string(i ? "," : "") + R"({"title": "Mail )" + std::to_string(i) + R"(", "type": 1})";
    file += "]";
    SeedMails(file);
    std::vector<wire::MailBoxItem> mails = Mails();
    // The list arrives whole in one answer, with no page limit below 10,000, and the count agrees
    // with it.
    EXPECT_EQ(mails.size(), 10000u);
    EXPECT_EQ(Count(), 10000);
}
