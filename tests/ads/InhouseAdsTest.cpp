// The in-house ads against the real local server: what is fetched and held after login and across a
// restart, shows and clicks with their reports, the folder's clean-up, and the two views on the
// virtual clock (the interstitial's five seconds, the video's reward only at its end).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "ads/InhouseAdsFixture.h"
#include "ads/inhouse/PliqAdsEventController.h"
#include "ads/inhouse/PliqAdsIcon.h"
#include "engine/io/Log.h"
#include "engine/render/Textures.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "ui/BackKeyHandler.h"

using namespace inhouse_test;
using testing_support::DevServer;
using testing_support::DevServerOptions;

namespace {

// Each test starts a local server of its own and reads the server's tables back to count what the
// client asked for and reported. Those counts run on across a Restart, which replaces the world
// but keeps the server and the data folder.
class InhouseAds : public InhouseAdsFixture {
  protected:
    // Logged in with the first icon, interstitial and video held.
    void Ready(DevServer& server) {
        Start(server);
        // Holding the three creatives is not the end of the traffic, so Settle follows: a request
        // still in flight would upset the counts that tests take next.
        ASSERT_TRUE(StepUntil([&] { return HoldsFirstAds(); }, 30)) << server.Log();
        Settle();
    }
    // The tests that press back add a BackKeyHandler to the world first. The frame stepped here
    // lets the key press be handled before the caller looks at the result.
    void PressBack() {
        world->input().KeyDown(engine::Key::Escape);
        Frames(1);
    }
};

}  // namespace

TEST_F(InhouseAds, AfterLoginItHoldsAnIconAnInterstitialAndAVideoOfTheOrientationAcrossARestart) {
    DevServer server;
    Ready(server);
    EXPECT_EQ(Requests(server, "/api/ads/config"), 1);
    EXPECT_EQ(Loads(server, 1), 1);
    EXPECT_EQ(Loads(server, 4), 1);  // portrait screen: the portrait interstitial and video
    EXPECT_EQ(Loads(server, 6), 1);
    // Types 5 and 7 are the landscape interstitial and video, which a portrait screen must not
    // fetch.
    EXPECT_EQ(Loads(server, 5) + Loads(server, 7), 0);
    std::vector<std::string> files = FilesIn(AdsFolder());
    ASSERT_EQ(files.size(), 3u);
    // The names on disk are 32 hex digits and an extension.
    for (const std::string& f : files)
        EXPECT_TRUE(std::regex_match(f, std::regex("[0-9a-f]{32}\\.(png|mp4)"))) << f;
    EXPECT_EQ(controller->adsStore.GetVideoAd()->type, backend::PliqAdsType::VideoAdPortrait);
    EXPECT_NE(engine::Prefs::GetString(AdInhouseController::keyData), "");

    Restart();
    Start(server);
    // A second of running leaves time for a needless load to reach the server, where the counts
    // below would show it.
    Run(1);
    EXPECT_TRUE(HoldsFirstAds()) << "the preference and the files bring them back";
    EXPECT_EQ(Requests(server, "/api/ads/config"), 2);
    // Still the three loads of the first start (one each of types 1, 4 and 6), while the
    // configuration is fetched on each start and so stands at 2.
    EXPECT_EQ(Requests(server, "/api/ads/load"), 3) << "nothing held is loaded again";
    EXPECT_EQ(Requests(server, "/ads/file"), 3);

    // A held creative whose file is gone counts as missing: the next configuration loads it again.
    std::filesystem::remove(controller->adsStore.GetIconAd()->filePath);
    // The store notices the missing file as soon as it is asked, before any restart.
    EXPECT_FALSE(controller->adsStore.GetIconAd());
    Restart();
    Start(server);
    ASSERT_TRUE(StepUntil([&] { return HoldsFirstAds(); }, 30));
    EXPECT_EQ(Loads(server, 1), 2);
}

TEST_F(InhouseAds, TurningTheScreenMakesTheLandscapeSlotsTheOnesThatCount) {
    DevServer server;
    Ready(server);
    engine::Screen::SetSize(960, 540);
    EXPECT_FALSE(controller->IsInterstitialAdsReady());
    // The loads are asked for after the turn, so they fetch types 5 and 7 instead of 4 and 6.
    controller->LoadInterstitial();
    controller->LoadRewardedVideo();
    ASSERT_TRUE(StepUntil(
        [&] { return controller->IsInterstitialAdsReady() && controller->IsVideoRewardAdsReady(); }, 30));
    EXPECT_EQ(controller->adsStore.GetInterstitialAd()->type, backend::PliqAdsType::AdFullLandscape);
    EXPECT_EQ(Loads(server, 5), 1);
    EXPECT_EQ(Loads(server, 7), 1);
    // The creatives are still held at this point; readiness also depends on the network being
    // reachable.
    engine::Network::SetReachability(engine::NetworkReachability::NotReachable);
    EXPECT_FALSE(controller->IsInterstitialAdsReady()) << "no network, nothing is ready";
    EXPECT_FALSE(controller->IsVideoRewardAdsReady());
}

TEST_F(InhouseAds, AShowIsReportedATapIsReportedAndOpensTheLinkAndEveryShowLoadsAgain) {
    DevServer server;
    Ready(server);
    std::vector<std::string> events;
    // The events are static and outlive the test, while these handlers capture its locals by
    // reference. The fixture's TearDown clears them.
    AdInhouseController::OnAdOpenedEvent.Subscribe([&](const auto& d) { events.push_back("open " + d.id); });
    AdInhouseController::OnAdClickEvent.Subscribe([&](const auto& d) { events.push_back("click " + d.id); });
    AdInhouseController::OnAdCloseEvent.Subscribe([&](const auto& d) { events.push_back("close " + d.id); });
    // Id and link are copied before the show, because the show starts a fresh load and the store
    // may then hold another creative.
    std::string id = controller->adsStore.GetInterstitialAd()->id;
    std::string link = controller->adsStore.GetInterstitialAd()->urlRedirect;
    int closed = 0;
    controller->ShowInterstitial([&] { ++closed; });
    Frames(2);
    PliqInterstitialAds* view = Open<PliqInterstitialAds>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(closed, 0) << "the caller hears of the close when the view closes";
    Settle();
    // In the reports act 1 is a show and act 2 a click; the second number is the format, here 4
    // for the portrait interstitial.
    EXPECT_EQ(Actions(server, 1, 4), 1);
    EXPECT_EQ(Loads(server, 4), 2) << "the show starts a fresh load of its format";

    // A finger on the middle of the picture.
    Tap({270, 480});
    Settle();
    EXPECT_EQ(Actions(server, 2, 4), 1);
    EXPECT_EQ(opener->opened, std::vector<std::string>{link});
    EXPECT_EQ(events, (std::vector<std::string>{"open " + id, "click " + id}));

    // Half a second more than the countdown, so the close button is active when it is pressed.
    Seconds(5.5);
    view->closeBtn->onClick.Invoke();
    Frames(1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(events.back(), "close " + id);
    EXPECT_EQ(Open<PliqInterstitialAds>(), nullptr);
}

TEST_F(InhouseAds, TheInterstitialClosesOnlyAfterFiveSecondsOfTheRuntimesClock) {
    DevServer server;
    Ready(server);
    world->Create("BackKey")->Add<BackKeyHandler>();
    int closed = 0;
    controller->ShowInterstitial([&] { ++closed; });
    Frames(1);
    PliqInterstitialAds* view = Open<PliqInterstitialAds>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->countDownText->text, "5");
    // The number is the time left rounded up: about 0.1 s remains after 4.9 s, and it still reads
    // 1.
    Seconds(4.9);
    EXPECT_FALSE(view->closeBtn->object().activeInHierarchy());
    EXPECT_EQ(view->countDownText->text, "1");
    PressBack();
    EXPECT_EQ(closed, 0) << "the back key waits for the close button";
    ASSERT_NE(Open<PliqInterstitialAds>(), nullptr);
    // This takes the clock just past five seconds, so the button replaces the countdown and the
    // same back key now closes the view.
    Seconds(0.2);
    EXPECT_TRUE(view->closeBtn->object().activeInHierarchy());
    EXPECT_FALSE(view->countDownCircle->object().activeInHierarchy());
    PressBack();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(Open<PliqInterstitialAds>(), nullptr);
}

TEST_F(InhouseAds, TheVideoPaysOnlyAtTheEndOfItsCountdownAndNotWhenLeftEarly) {
    DevServer server;
    Ready(server);
    world->Create("BackKey")->Add<BackKeyHandler>();
    struct Case {
        const char* name;
        double leaveAfter;  // seconds; the back key then
        int rewards;
    };
    for (Case c : {Case{"left early", 6, 0}, Case{"watched", 15.2, 1}}) {
        SCOPED_TRACE(c.name);
        // The second case needs a video ready again after the first case has shown one.
        ASSERT_TRUE(StepUntil([&] { return controller->IsVideoRewardAdsReady(); }, 30));
        int rewards = 0, closed = 0;
        controller->ShowVideoAds([&] { ++rewards; }, [&] { ++closed; });
        Frames(1);
        PliqVideoAds* view = Open<PliqVideoAds>();
        ASSERT_NE(view, nullptr);
        // Stops short of the 15-second end to see that nothing is paid yet. The early case waits 6
        // s here and 0 s below; the watched case waits 14.8 s and then 0.4 s, which crosses the
        // end.
        Seconds(std::min(c.leaveAfter, 14.8));
        EXPECT_EQ(rewards, 0) << "nothing before the countdown's end";
        Seconds(c.leaveAfter - std::min(c.leaveAfter, 14.8));
        EXPECT_EQ(rewards, c.rewards);
        EXPECT_EQ(view->closeBtn->object().activeInHierarchy(), c.rewards == 1);
        EXPECT_EQ(view->installBtn->object().activeInHierarchy(), c.rewards == 1);
        // Unlike the interstitial, the video can be left by the back key during its countdown; it
        // then reports the close but pays nothing.
        PressBack();
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(Open<PliqVideoAds>(), nullptr);
        // Twenty seconds is longer than the whole countdown, so one that kept running after the
        // close would pay here and be caught.
        Seconds(20);
        EXPECT_EQ(rewards, c.rewards) << "nothing more after the close";
    }
}

TEST_F(InhouseAds, VideoFramesFollowTheRuntimesClockAndLoop) {
    DevServer server;
    Ready(server);
    controller->ShowVideoAds({}, {});
    Frames(1);
    PliqVideoAds* view = Open<PliqVideoAds>();
    ASSERT_NE(view, nullptr);
    engine::TextureInfo info = engine::Textures::Info(view->renderTexture);
    EXPECT_EQ(info.width, 360);
    EXPECT_EQ(info.height, 640);
    // Each frame waits (in real time) for the decoder to have the frame due, as a phone fast enough
    // would; the pictures shown then follow the virtual clock: 24 a second.
    for (int i = 0; i < 120; ++i) {
        view->videoPlayer->WaitForFrame(view->mediaTime + kFrame, 2000);
        Frames(1);
    }
    // One frame was stepped on opening and 120 in the loop, hence 121. At 60 steps a second that
    // is about 2.02 s, or 48 pictures at 24 a second.
    EXPECT_NEAR(view->mediaTime, 121 * kFrame, 1e-6);
    EXPECT_NEAR(view->FramesShown(), 48, 2);
    const std::vector<uint8_t>* pixels = engine::Textures::Pixels(view->renderTexture);
    ASSERT_NE(pixels, nullptr);
    // Fails if every byte of the texture is zero, which would mean that no picture had been drawn
    // into it.
    EXPECT_NE(std::count(pixels->begin(), pixels->end(), 0), static_cast<long>(pixels->size()));
    // Past the six-second video it plays on from the start.
    for (int i = 0; i < 300; ++i) {
        view->videoPlayer->WaitForFrame(view->mediaTime + kFrame, 2000);
        Frames(1);
    }
    // 421 steps make about 7 s, one second into the second pass. The count of pictures runs on
    // through the loop instead of starting again: 24 * 7 = 168.
    EXPECT_NEAR(view->FramesShown(), 24 * 7, 3);
    EXPECT_TRUE(view->videoPlayer->Error().empty()) << view->videoPlayer->Error();
}

TEST_F(InhouseAds, TheFolderIsEmptiedWhenItHoldsFileLimitCountFiles) {
    // One case at the limit of 5 and one just below it. Five old files are cleared, leaving the 3
    // new creatives; four are kept, giving 4 + 3 = 7. Ending above 5 is allowed, since the new
    // downloads do not set off another clean-up.
    for (int present : {5, 4}) {
        SCOPED_TRACE(std::to_string(present) + " files present");
        DevServer server(DevServerOptions().Args({"--ads-config", "fileLimitCount=5"}));
        std::filesystem::remove_all(AdsFolder());
        std::filesystem::create_directories(AdsFolder());
        for (int i = 0; i < present; ++i)
            std::ofstream(AdsFolder() + "/old-" + std::to_string(i) + ".png") << "x";
        // A fresh world for each pass. In the second, the preference saved by the first may still
        // name creatives, but their files were removed above, so they count as missing and are
        // loaded again.
        Restart();
        Start(server);
        ASSERT_TRUE(StepUntil([&] { return HoldsFirstAds(); }, 30));
        Settle();
        bool oldKept = std::filesystem::exists(AdsFolder() + "/old-0.png");
        EXPECT_EQ(oldKept, present == 4);
        EXPECT_EQ(FilesIn(AdsFolder()).size(), present == 4 ? 7u : 3u);
    }
}

TEST_F(InhouseAds, TheIconShowsAfterItsDelayAndATapOpensItsLink) {
    DevServer server;
    Ready(server);
    engine::Object* canvas = engine::ui::MakeCanvas(*world, "Home", 10);
    PliqAdsIcon* icon = PliqAdsIcon::Build(canvas, {0, 1}, {150, -400});
    // Set before any frame is stepped, so the full 10 s lie ahead: hidden at 9.5 s, showing at
    // 10.5 s.
    icon->delay = 10;
    Seconds(9.5);
    EXPECT_FALSE(icon->Showing());
    Seconds(1);
    ASSERT_TRUE(icon->Showing());
    Settle();
    EXPECT_EQ(Actions(server, 1, 1), 1);
    // The load after login and the one started by this show.
    EXPECT_EQ(Loads(server, 1), 2);
    icon->iconBackground->Get<engine::ui::Button>()->onClick.Invoke();
    Settle();
    EXPECT_EQ(Actions(server, 2, 1), 1);
    EXPECT_EQ(opener->opened.size(), 1u);

    // Without a held icon it stays hidden and asks for one.
    std::filesystem::remove_all(AdsFolder());
    PliqAdsIcon* second = PliqAdsIcon::Build(canvas, {1, 1}, {-150, -400});
    second->delay = 1;
    Seconds(1.5);
    EXPECT_FALSE(second->Showing());
    Settle();
    // The third load comes from the second icon finding nothing to show, not from a show.
    EXPECT_EQ(Loads(server, 1), 3);
}

TEST_F(InhouseAds, TheEventLoggerWritesEveryEvent) {
    DevServer server;
    Ready(server);
    world->Create("Logger")->Add<PliqAdsEventController>();
    // Steps a frame so that the logger is running before the first event, then the log is cleared
    // so the counts cover the two calls below.
    Frames(1);
    engine::Log::Clear();
    controller->ShowInterstitial({});
    Frames(1);
    // With an empty store there is no Square creative to show, so ShowAd ends in the load failure
    // that the logger has to write.
    controller->adsStore = backend::PliqAdsStore{};
    controller->ShowAd(backend::PliqAdsType::Square, {});
    EXPECT_EQ(engine::Log::Count("Opened Ad: {\"id\":\"cp-hexstack-"), 1);
    EXPECT_EQ(engine::Log::Count("Load Ad Square failed"), 1);
}
