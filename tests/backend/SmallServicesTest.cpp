// Gift codes, newsletter subscriptions, the server clock, the tester upload and the user reads
// against the real local server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backend/ServiceSuiteFixture.h"
#include "backend/services/PliqSendy.h"
#include "backend/services/PliqTime.h"
#include "backend/services/PliqUser.h"
#include "backend/services/ValidatorGiftCode.h"
#include "engine/io/Log.h"

using namespace backend;
using nlohmann::json;
using testing_support::ServiceSuiteFixture;
using Outcome = testing_support::ServiceOutcome;

namespace {

// Adds two helpers to the suite fixture: one redeems a gift code and waits for the answer, the
// other changes the player in the middle of a test. All tests here share one server, so its rows
// and requests outlive a test. Checks therefore go by the current user or compare a count before
// and after.
class SmallServices : public ServiceSuiteFixture {
  protected:
    // On success `text` is the gift, on failure the error message, so read `ok` first.
    struct Gift {
        bool done = false, ok = false;
        std::string text;
    };
    // Confirm and Fetch expect an error callback with a code and a message. This service reports
    // only a message, so the waiting is done here.
    Gift Redeem(const std::string& code) {
        // Shared with both callbacks, so one that runs after the wait has given up still writes to
        // live memory. In that case the returned copy has `done` false.
        auto g = std::make_shared<Gift>();
        ValidatorGiftCode::RedeemGiftCode(
            code,
            [g](const std::string& gift) {
                g->done = g->ok = true;
                g->text = gift;
            },
            [g](const std::string& m) {
                g->done = true;
                g->text = m;
            });
        Wait([&] { return g->done; });
        return *g;
    }
    // Logs the same client in from another device and makes that player the test's user, so
    // CountOf and Last follow the new player from here on.
    std::string Other(const std::string& device) {
        std::string before = client->UserId;
        client->Init(device);
        // Being logged in is not enough, as that may still be true for the previous player. The
        // changed id proves the new login, so `device` must belong to a different user than the
        // current one.
        EXPECT_TRUE(StepUntil([&] { return client->IsLoggedIn() && client->UserId != before; }, 10));
        userId = client->UserId;
        return userId;
    }
};

}  // namespace

TEST_F(SmallServices, GiftCodesAreRedeemedByTheirRules) {
    // Expiry times are set from the server's clock, the one that moves with AdvanceServerClock.
    int64_t now = ServerTicks();
    ASSERT_EQ(Seed("giftcode add SUMMER27 coins:100 --type 2").code, 0);
    ASSERT_EQ(Seed("giftcode add ONCE gems:5 --uses 1").code, 0);
    // One second is 10,000,000 ticks, so this code ran out a second ago. The next one lasts 3600
    // times that, 36,000,000,000 ticks or one hour, which needs the 64-bit arithmetic.
    ASSERT_EQ(Seed("giftcode add GONE old --expires " + std::to_string(now - kTicksPerSecond)).code, 0);
    ASSERT_EQ(Seed("giftcode add SOON soon --expires " + std::to_string(now + 3600 * kTicksPerSecond)).code,
              0);
    LogIn();
    // The rows run in order for one player and build on each other: "summer27" is refused as
    // already used only because "SUMMER27" was redeemed just before. It also shows that case does
    // not matter in a code.
    struct Case {
        const char* what;
        std::string code;
        bool ok;
        std::string text;
        std::string path;  // as it reached the server ("" when nothing is sent)
    } cases[] = {
        {"redeemed", "SUMMER27", true, "coins:100", "/api/giftcode/sdk/check/SUMMER27"},
        {"a second time", "summer27", false, "This giftcode has already been used",
         "/api/giftcode/sdk/check/summer27"},
        {"single use", "ONCE", true, "gems:5", "/api/giftcode/sdk/check/ONCE"},
        {"expired", "GONE", false, "This giftcode has expired", "/api/giftcode/sdk/check/GONE"},
        {"spaces around", "  SOON ", true, "soon", "/api/giftcode/sdk/check/  SOON "},
        {"spaces inside", "SUM MER", false, "This giftcode does not exist",
         "/api/giftcode/sdk/check/SUM MER"},
        {"a path in it", "../../time/utctime", false, "This giftcode does not exist",
         "/api/giftcode/sdk/check/../../time/utctime"},
        {"blank", "   ", false, "giftCode is blank!!", ""},
        {"empty", "", false, "giftCode is blank!!", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Requests counts for the whole server, not for one user, so only the difference made by
        // this row is compared.
        int before = Requests(Server(), c.path);
        Gift g = Redeem(c.code);
        ASSERT_TRUE(g.done);
        EXPECT_EQ(g.ok, c.ok);
        EXPECT_EQ(g.text, c.text);
        if (!c.path.empty()) {
            // Exactly one request, under the exact path: outer spaces are kept and "../../" is not
            // folded into another route.
            EXPECT_EQ(Requests(Server(), c.path), before + 1);
        }
    }
    // One error for the blank code and one for the empty code. The logged text differs from the
    // message given to the callback.
    EXPECT_EQ(engine::Log::Count("giftCode is null or empty!!", engine::LogLevel::Error), 2);
    // The single-use code is spent for everyone else.
    Other("gift-device-2");
    EXPECT_EQ(Redeem("ONCE").text, "This giftcode out of quota");
    // This code is limited per player, not in total: the first player's second try failed, yet a
    // second player still gets the gift.
    EXPECT_EQ(Redeem("SUMMER27").text, "coins:100");
    // 10,000 characters: refused without a crash.
    Gift huge = Redeem(std::string(10000, 'A'));
    EXPECT_TRUE(huge.done);
    EXPECT_FALSE(huge.ok);
    EXPECT_FALSE(huge.text.empty());
}

// Takes one address through subscribed, unsubscribed and deleted, reading the status back after
// each step, then tries three requests that must be refused.
TEST_F(SmallServices, NewsletterSubscriptionsFollowTheAddress) {
    LogIn();
    const std::string address = "ann+news@example.invalid";
    Outcome sub = Confirm([&](auto s, auto e) {
        PliqSendy::Subscribe(address, "Ann Lee", ValueMap{{"level", 12}, {"vip", true}}, s, e);
    });
    EXPECT_TRUE(sub.ok) << sub.message;
    // The address must arrive with its plus sign intact. Paths are looked up in decoded form,
    // while the query below is compared still encoded, with %20 for the space.
    Seen seen = Last("/api/sendy/subscribe/" + address);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.query, "name=Ann%20Lee");
    EXPECT_EQ(seen.body, R"({"level":12,"vip":true})");
    auto row = Rows("SELECT name, fields, status FROM sendy_subscribers WHERE address = ?1", {address});
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0]["name"], "Ann Lee");

    auto status = [&] {
        // Stays empty if the call fails or never answers, which keeps that apart from the real
        // status None expected after the deletion.
        auto r = std::make_shared<std::optional<wire::SendySubscribedStatus>>();
        bool done = false;
        PliqSendy::CheckSubscribeStatus(
            address,
            [r, &done](wire::SendySubscribedStatus s) {
                *r = s;
                done = true;
            },
            [&done](long long, const std::string&) { done = true; });
        Wait([&] { return done; });
        return *r;
    };
    EXPECT_EQ(status(), wire::SendySubscribedStatus::Subscribed);
    EXPECT_TRUE(Confirm([&](auto s, auto e) { PliqSendy::UnSubscribe(address, s, e); }).ok);
    EXPECT_EQ(status(), wire::SendySubscribedStatus::Unsubscribed);
    EXPECT_TRUE(Confirm([&](auto s, auto e) { PliqSendy::Delete(address, s, e); }).ok);
    EXPECT_EQ(status(), wire::SendySubscribedStatus::None);

    struct Refusal {
        const char* what;
        // Confirm passes its own lambdas, and the std::function parameters let differently written
        // operations share one table.
        std::function<void(std::function<void()>, ErrorHandler)> op;
    } refusals[] = {
        {"not an address",
         [](auto s, auto e) { PliqSendy::Subscribe("not an address", "", std::nullopt, s, e); }},
        {"unknown address", [](auto s, auto e) { PliqSendy::UnSubscribe("nobody@example.invalid", s, e); }},
        {"delete unknown", [](auto s, auto e) { PliqSendy::Delete("nobody@example.invalid", s, e); }},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        Outcome o = Confirm(r.op);
        EXPECT_FALSE(o.ok);
        // All three refusals look alike to the caller: the error callback gets code 200 and no
        // message.
        EXPECT_EQ(o.code, 200);
        EXPECT_EQ(o.message, "");
    }
    // Passing no custom fields gives an empty body, not an empty JSON object.
    EXPECT_EQ(Last("/api/sendy/subscribe/not an address").body, "");
}

TEST_F(SmallServices, TheServerClockArrivesAsADate) {
    LogIn();
    int64_t before = ServerTicks();
    std::optional<engine::DateTime> time;
    std::string failure;
    PliqTime::GetUTCTime([&](const engine::DateTime& t) { time = t; },
                         [&](const std::string& m) { failure = m; });
    // Either callback ends the wait, so the next check is what tells an answer from an error.
    ASSERT_TRUE(Wait([&] { return time.has_value() || !failure.empty(); })) << failure;
    ASSERT_TRUE(time);
    EXPECT_GE(time->Ticks(), before);
    // The time must lie between two readings of the server's clock, with a second of slack on the
    // upper side.
    EXPECT_LT(time->Ticks(), ServerTicks() + kTicksPerSecond);
    EXPECT_EQ(Last("/api/time/utctime").method, "GET");
}

TEST_F(SmallServices, ProfileCustomDataAndInvites) {
    LogIn();
    PliqUser::SetUserProperties(ValueMap{{"name", "Bo"}, {"lang", "de"}, {"userType", 3}});
    PliqUser::SetCustomData(
        ValueMap{{"coins", 120}, {"story", wire::Json{{"chapter", 2}}}, {"gone", nullptr}});
    ASSERT_TRUE(
        Wait([&] { return CountOf("/api/user/set") == 1 && CountOf("/api/user/set/custom/data") == 1; }));
    // The wait ends as soon as the server has recorded both requests. These extra steps give the
    // replies time to reach the client.
    Run(0.2);

    std::optional<wire::UserProperties> profile;
    Outcome o;
    PliqUser::GetProperties([&](const wire::UserProperties& p) { profile = p; },
                            [&](long long code, const std::string& m) {
                                o = {true, false, code, m};
                            });
    ASSERT_TRUE(Wait([&] { return profile.has_value() || o.done; })) << o.message;
    ASSERT_TRUE(profile) << o.code << " " << o.message;
    EXPECT_EQ(Last("/api/user/properties").query, "fields=");
    EXPECT_EQ(profile->id, userId);
    EXPECT_EQ(profile->name, "Bo");
    EXPECT_EQ(profile->lang, "de");
    // Set as the number 3, read back as text.
    EXPECT_EQ(profile->userType, "3");
    EXPECT_EQ(profile->data.at("coins"), 120);
    EXPECT_EQ(profile->data.at("story"), (wire::Json{{"chapter", 2}}));
    // A custom value set to null does not come back as a key at all.
    EXPECT_EQ(profile->data.count("gone"), 0u);

    std::string text;
    // No error handler is given, so a failure would show as the wait running out with `text` still
    // empty.
    PliqUser::GetProperties({wire::PropertyPreset::name, wire::PropertyPreset::lang},
                            [&](const std::string& t) { text = t; }, {});
    ASSERT_TRUE(Wait([&] { return !text.empty(); }));
    EXPECT_EQ(Last("/api/user/properties").query, "fields=name,lang");
    // The id comes along although only name and lang were asked for.
    EXPECT_EQ(json::parse(text), (json{{"id", userId}, {"name", "Bo"}, {"lang", "de"}}));

    std::string custom;
    PliqUser::GetCustomData({"coins", "missing"}, [&](const std::string& t) { custom = t; }, {});
    ASSERT_TRUE(Wait([&] { return !custom.empty(); }));
    EXPECT_EQ(Last("/api/user/get/custom/data").query, "keys=coins,missing");
    // A key with no value is left out of the answer, not returned as null.
    EXPECT_EQ(json::parse(custom), json::parse(R"({"coins":120})"));

    std::string code, link;
    PliqUser::GetInviteCode([&](const std::string& c) { code = c; });
    PliqUser::GetInviteLink([&](const std::string& l) { link = l; });
    ASSERT_TRUE(Wait([&] { return !code.empty() && !link.empty(); }));
    ASSERT_EQ(code.size(), 8u);
    for (char c : code)
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                    std::isdigit(static_cast<unsigned char>(c)))
            << code;
    std::string stored = *Rows("SELECT code FROM invite_codes WHERE user_id = ?1", {userId})[0]["code"];
    EXPECT_NE(stored, code);  // the server's code is lower-case; the game shows it upper-cased
    EXPECT_EQ(PliqUser::GetReferrer(link), "inviteCode=" + code);
    std::string referrer;
    PliqUser::GetInviteReferrerCode([&](const std::string& r) { referrer = r; });
    ASSERT_TRUE(Wait([&] { return !referrer.empty(); }));
    // The same text as GetReferrer gives, but percent-encoded: "=" has become "%3D".
    EXPECT_EQ(referrer, "inviteCode%3D" + code);

    // Two friends install with the player's referrer (once more each); the count is 2.
    std::string inviter = userId;
    for (const char* device : {"friend-1", "friend-2"}) {
        Other(device);
        PliqUser::LogInstallReferrer(referrer);
        PliqUser::LogInstallReferrer(referrer);
        // Both reports of a friend reach the server, so four arrive in all. The invite count of 2
        // below therefore counts friends, not reports.
        ASSERT_TRUE(Wait([&] { return CountOf("/api/user/log/referrer") == 2; }));
    }
    // The referrer was already encoded and is sent as it is; encoding it again would give "%253D".
    EXPECT_EQ(Last("/api/user/log/referrer").query, "referrer=inviteCode%3D" + code);
    // Starts at -1 so that an answer of 0 would also end the wait.
    int count = -1;
    // The same device id leads back to the same user, which the next line makes sure of.
    Other(deviceId);  // back as the inviter
    ASSERT_EQ(userId, inviter);
    PliqUser::GetInviteCount([&](int n) { count = n; });
    ASSERT_TRUE(Wait([&] { return count >= 0; }));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Last("/api/user/inviteCount").method, "GET");
}

TEST_F(SmallServices, ADeepLinkIsReportedOnceLoggedInAndOnlyOnce) {
    // Creates the client without logging it in. LogIn later keeps this client, as it makes one
    // only when there is none.
    MakeClient(Server().BaseUrl());
    const std::string link = "hexstack://open?utm_source=friend&campaign=spring sale#top";
    PliqUser::SendDeepLink(link);  // not logged in: nothing, and it may be tried again
    LogIn();
    EXPECT_EQ(CountOf("/api/user/log/referrer"), 0);
    PliqUser::SendDeepLink(link);
    // A different link is not reported either: the limit is one report, not one per link.
    PliqUser::SendDeepLink("hexstack://open?other=1");
    ASSERT_TRUE(Wait([&] { return CountOf("/api/user/log/referrer") == 1 && http->InFlight() == 0; }));
    // Steps on after the first report so that a late second one would be counted.
    Run(0.5);
    EXPECT_EQ(CountOf("/api/user/log/referrer"), 1);
    // Only the part between "?" and "#" is sent, encoded as a single value: "&" becomes %26, "="
    // becomes %3D and the space %20. The server stores it decoded, as the next check shows.
    EXPECT_EQ(Last("/api/user/log/referrer").query,
              "referrer=utm_source%3Dfriend%26campaign%3Dspring%20sale");
    EXPECT_EQ(*Rows("SELECT referrer FROM referrers WHERE user_id = ?1", {userId})[0]["referrer"],
              "utm_source=friend&campaign=spring sale");
}

// Built on the plain server fixture because its test starts a server with its own options, which
// the suite's shared server does not have.
class TesterUpload : public testing_support::RealServerFixture {};

TEST_F(TesterUpload, ATesterLoginReportsTheAppInfo) {
    // A server of its own: its logins mark every user a tester.
    testing_support::DevServer server(
        testing_support::DevServerOptions().Args({"--login-answer", "isTest=1"}));
    ASSERT_TRUE(server.Running());
    InstallHttp(server.BaseUrl());
    MakeClient(server.BaseUrl());
    wire::AdjustInfo adjust;
    adjust.appTokenKey = "adj-token";
    adjust.environment = "sandbox";
    // Both SDK settings are handed over before Init, because the upload that carries them follows
    // the login.
    client->SetAdjustInfo(adjust);
    wire::MAXInfo max;
    max.sdkKey = "max-key";
    max.adUnits = {{"unit-1", static_cast<int>(wire::MAXAdFormat::Rewarded)}};
    client->SetMAXInfo(max);
    client->Init();
    ASSERT_TRUE(StepUntil([&] { return Requests(server, "/api/tester/check/appinfo") == 1; }, 10))
        << server.Log();
    // More steps after the first upload, so that a repeated one would show up as a second row
    // below.
    Run(0.5);
    testing_support::DevServerDb db(server.DbPath());
    auto rows = db.Rows("SELECT body FROM tester_uploads");
    ASSERT_EQ(rows.size(), 1u);
    json body = json::parse(*rows[0]["body"]);
    EXPECT_EQ(body["adjustInfo"]["appTokenKey"], "adj-token");
    // The ad format travels as the enum's number, not its name.
    EXPECT_EQ(body["maxInfo"]["adUnits"][0]["adFormat"], 5);
    // No ironSource settings were given to the client, and the upload says so with an explicit
    // null.
    EXPECT_TRUE(body["ironSourceInfo"].is_null());
    EXPECT_EQ(body["packageName"], "com.hexstack.game");
    EXPECT_EQ(body["keyhash"], "");
}
