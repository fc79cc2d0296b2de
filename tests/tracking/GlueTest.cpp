// The services glue: the messaging token passed on once per change, configuration texts from
// remote values with the packaged fallback, the update popup's two forms, the testers' log
// console and the tester-only objects.
#include <gtest/gtest.h>

#include "TrackingFixture.h"
#include "engine/io/Files.h"
#include "engine/io/Resources.h"
#include "engine/platform/Clipboard.h"
#include "engine/present/Animator.h"
#include "engine/ui/Text.h"
#include "tracking/FirebaseServiceController.h"
#include "tracking/Log.h"
#include "tracking/PliqUpdate.h"
#include "tracking/TesterObj.h"

using tracking_test::TrackingTest;

namespace {

// Starts the service objects in a world stepped by hand and observes them through preferences, log
// counts, recorded links and the state of the popup and console objects. Objects are created
// inside a build scope, and frames are then stepped so that their work shows before the
// expectations run. Restart replaces the world but keeps the preferences, the data folder and the
// suite, which is how a second launch is imitated. UpdateTest builds on the same setup and adds
// ways to find the popup and its close button.
class GlueTest : public TrackingTest {
  protected:
    void SetUp() override {
        TrackingTest::SetUp();
        opener = std::make_shared<engine::RecordingUrlOpener>();
        engine::UrlOpener::Install(opener);
    }
    void TearDown() override {
        TrackingTest::TearDown();
        // The opener is installed globally, so the recorder is taken out here and does not carry
        // over into the next test.
        engine::UrlOpener::Install(nullptr);
    }
    // The services as the bootstrap screen makes them (the backend glue, then the suite's).
    void StartServices() {
        {
            engine::World::BuildScope scope(*world);
            // A controller that already exists is kept, so a test never gets a second one from
            // here.
            if (!PliqController::Instance()) world->Create("Services")->Add<PliqController>();
            firebase = world->Create("Suite")->Add<FirebaseServiceController>();
        }
        Frames(1);
    }
    // Ends this run's world and starts a fresh one on the same data folder and preferences.
    void Restart() {
        // Destroying the world invalidates every object pointer taken from it. `scene` is set
        // again here and `firebase` by StartServices; a test must fetch any other object anew.
        world.reset();
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        StartServices();
    }
    void KeepRemoteValues(const nlohmann::json& values) {
        // A failed ASSERT in a helper leaves only the helper; the test body that called it carries
        // on.
        ASSERT_TRUE(engine::Files::WriteAtomic(dir / platform::SimulatedAnalyticsSuite::RemoteConfigFileName,
                                               values.dump(), false));
    }
    // The count runs over the whole test and Restart does not clear it, so expectations are
    // running totals: 1 after the first start, still 1 after the restart, 2 after the rotation.
    int TokensSent() const { return engine::Log::Count("Pliq: messaging token passed on"); }

    std::shared_ptr<engine::RecordingUrlOpener> opener;
    FirebaseServiceController* firebase = nullptr;
};

}  // namespace

TEST_F(GlueTest, TheSameMessagingTokenReportedTwiceIsSentOnce) {
    StartServices();
    EXPECT_TRUE(firebase->isFirebaseInited);
    EXPECT_TRUE(firebase->hasLoadData) << "no server to fetch from: the attempt is over";
    std::string token = engine::Prefs::GetString("FCM_Token", "");
    ASSERT_FALSE(token.empty()) << "the token issued at the first start is passed on";
    EXPECT_EQ(TokensSent(), 1);
    EXPECT_EQ(Property("device_id").size(), 1u);

    Restart();
    EXPECT_EQ(engine::Prefs::GetString("FCM_Token", ""), token) << "the kept token is reported again";
    EXPECT_EQ(TokensSent(), 1) << "and not sent again";

    // Rotate gives the suite a new token, and the frame after it lets the glue store the token and
    // pass it on.
    suite->Rotate();
    Frames(1);
    EXPECT_NE(engine::Prefs::GetString("FCM_Token", ""), token);
    EXPECT_EQ(TokensSent(), 2);
    suite->Deliver("campaign-7");
    EXPECT_EQ(engine::Log::Count("FB: Received a new message from: campaign-7"), 1);
}

TEST_F(GlueTest, AnEmptyRemoteValueFallsBackToThePackagedText) {
    const std::string packaged = engine::Resources::LoadText("Json/AdsConfig").value_or("");
    ASSERT_FALSE(packaged.empty());
    const std::string remoteTokens = R"({"complete_level_1": "rmt001"})";
    // One value is empty and the other filled, so the same start shows both the fallback and the
    // remote path.
    KeepRemoteValues({{"AdsConfig", ""}, {"AttributionTokens", remoteTokens}});
    StartServices();
    // Starts as true so that the false expected below can only come from GetConfig.
    bool isSuccess = true;
    EXPECT_EQ(FirebaseServiceController::GetConfig("AdsConfig", isSuccess, "Json/"), packaged);
    EXPECT_FALSE(isSuccess);
    EXPECT_EQ(FirebaseServiceController::GetConfig("AttributionTokens", isSuccess, "Json/"), remoteTokens);
    EXPECT_TRUE(isSuccess);
    // The event goes out with rmt001, which shows that the attribution lookup uses the remote
    // table and not the packaged one.
    TrackingController::AdjustTrackEvent("complete_level_1", 1);
    EXPECT_EQ(AttributionEvents(), std::vector<std::string>{"rmt001 complete_level_1=1"});

    // The same key was served from the remote value just above, so the flag alone accounts for the
    // different result.
    firebase->isTestMode = true;
    EXPECT_NE(FirebaseServiceController::GetConfig("AttributionTokens", isSuccess, "Json/"), remoteTokens);
    EXPECT_FALSE(isSuccess) << "test mode ignores remote values";
    // A name with neither a remote value nor a packaged text gives an empty string.
    EXPECT_EQ(FirebaseServiceController::GetConfig("NoSuchConfig", isSuccess, "Json/"), "");
}

// --- the update popup ------------------------------------------------------------------------------

class UpdateTest : public GlueTest {
  protected:
    bool WithStore() const override { return false; }
    PliqUpdate* Popup() {
        // Looked up afresh on each call because a closed popup is destroyed, which would leave a
        // stored pointer dangling. With several popups the last one found is used.
        auto all = world->FindObjectsOfType<PliqUpdate>();
        return all.empty() ? nullptr : all.back();
    }
    bool CloseShown() {
        PliqUpdate* p = Popup();
        // This is also false when there is no popup at all, so the tests assert that Popup() is
        // not null before they expect a hidden button.
        return p && p->closeBtn->object().activeInHierarchy();
    }
};

TEST_F(UpdateTest, AnOptionalUpdateOpensTheLinkThenLetsThePlayerGoOn) {
    StartServices();
    int later = 0;
    // A first argument of 0 asks for the optional form; the callback counts how often the game is
    // told to go on.
    PliqController::Instance()->ShowUpdate(0, "https://store.example/hexstack", "", [&] { ++later; });
    Frames(20);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_FALSE(CloseShown()) << "the way on shows once the update was offered";
    // While the close button is hidden, the popup names the update button as its close control.
    EXPECT_EQ(Popup()->CloseControl(), Popup()->updateBtn);
    Popup()->updateBtn->onClick.Invoke();
    EXPECT_EQ(opener->opened, std::vector<std::string>{"https://store.example/hexstack"});
    EXPECT_TRUE(CloseShown());
    EXPECT_EQ(later, 0);
    Popup()->closeBtn->onClick.Invoke();
    // The second press comes before any frame is stepped, while the popup still exists, so it
    // tests the popup's own guard against going on twice.
    Popup()->closeBtn->onClick.Invoke();
    EXPECT_EQ(later, 1) << "close goes on once";
    Frames(30);
    EXPECT_EQ(Popup(), nullptr) << "and the popup is gone";
}

TEST_F(UpdateTest, AForcedUpdateKeepsThePlayerOnThePopup) {
    StartServices();
    int later = 0;
    PliqController::Instance()->ShowUpdate(1, "https://store.example/hexstack", "Please update",
                                           [&] { ++later; });
    Frames(20);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->IsForced());
    EXPECT_EQ(Popup()->messageText->text, "Please update");
    // Each press opens the link again, and neither one brings up the close button.
    for (int i = 0; i < 2; ++i) Popup()->updateBtn->onClick.Invoke();
    EXPECT_EQ(opener->opened.size(), 2u);
    EXPECT_FALSE(CloseShown());
    // Four times the 30 frames after which the closed popup is gone in the optional case, so a
    // delayed close would show here.
    Frames(120);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(later, 0) << "the game does not go on";
}

// The backend may send a value the game does not know, or a forced update with nowhere to go:
// neither may leave the player with no way on.
TEST_F(UpdateTest, AnUnknownOrLinklessForcedUpdateIsOffered) {
    // 2 and -1 lie outside the two known values 0 and 1; the last case is a forced update with an
    // empty link. All three must behave like the optional form.
    struct Case {
        int forceUpdate;
        const char* link;
    } cases[] = {{2, "https://store.example/x"}, {-1, "https://store.example/x"}, {1, ""}};
    StartServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forceUpdate);
        int later = 0;
        PliqController::Instance()->ShowUpdate(c.forceUpdate, c.link, "", [&] { ++later; });
        Frames(20);
        ASSERT_NE(Popup(), nullptr);
        EXPECT_FALSE(Popup()->IsForced());
        // The press must reveal the close button even when the link is empty.
        Popup()->updateBtn->onClick.Invoke();
        ASSERT_TRUE(CloseShown());
        Popup()->closeBtn->onClick.Invoke();
        EXPECT_EQ(later, 1);
        // Lets the closed popup disappear before the next case, so that Popup() finds the new one.
        Frames(30);
    }
}

// --- the log console and tester objects ------------------------------------------------------------

TEST_F(GlueTest, TheLogConsoleKeepsErrorsInRedAndLeavesWarningsOut) {
    engine::Object* root = nullptr;
    {
        engine::World::BuildScope scope(*world);
        root = BuildLogConsole(nullptr, 3000);
    }
    ::Log* console = root->Get<::Log>();
    ASSERT_NE(console, nullptr);
    engine::Log::Info("level 3 loaded");
    engine::Log::Warning("a warning");
    engine::Log::Error("save failed");
    Frames(1);
    // The error carries its colour markup and two line breaks inside the tag, while the info line
    // gets a plain line break. Text is collected although the panel is hidden.
    EXPECT_EQ(console->txtLog, "level 3 loaded\n<color=red>save failed\n\n</color>");
    EXPECT_FALSE(console->isShowing);
    EXPECT_FALSE(console->panel->activeSelf());

    console->Toggle();
    Frames(1);
    EXPECT_TRUE(console->isShowing);
    EXPECT_EQ(console->anim->CurrentState(), "LogShown");
    std::vector<std::string> shown;
    // Unused rows hold empty text and are skipped; the filled ones show the messages without the
    // colour markup.
    for (auto* row : console->rows)
        if (!row->text.empty()) shown.push_back(row->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"level 3 loaded", "save failed"}));
    for (auto* row : console->rows) {
        if (row->text == "save failed") {
            // Compares the channels with a margin of 0.3, so the exact shade of red can change
            // without failing the test.
            EXPECT_GT(row->color.r, row->color.g + 0.3f) << "red";
        }
        if (row->text == "level 3 loaded") {
            EXPECT_EQ(row->color.r, row->color.g) << "not red";
        }
    }

    console->Toggle();
    // The panel has to stay active while the hiding animation plays, so it is checked only after
    // these frames.
    Frames(30);
    EXPECT_EQ(console->anim->CurrentState(), "LogHidden");
    EXPECT_FALSE(console->panel->activeSelf()) << "hidden at the end of its animation";
    console->Clear();
    EXPECT_EQ(console->txtLog, "");
}

TEST_F(GlueTest, TesterObjectsStayOnlyForTesters) {
    StartServices();
    engine::Object* thing = nullptr;
    {
        engine::World::BuildScope scope(*world);
        thing = world->Create("DevOnly");
        thing->Add<TesterObj>();
    }
    // No frame has been stepped yet: the object is already inactive once the build scope has
    // closed.
    EXPECT_FALSE(thing->activeSelf());
    PliqController::Instance()->isTester = true;
    thing->SetActive(true);
    EXPECT_TRUE(thing->activeSelf());
    PliqController::Instance()->isTester = false;
    // Switched off first so that the next SetActive(true) is a real activation, this time with the
    // tester flag cleared.
    thing->SetActive(false);
    thing->SetActive(true);
    EXPECT_FALSE(thing->activeSelf());
}
