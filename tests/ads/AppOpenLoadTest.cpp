// The scene loader's window for an app-open ad: while the ad is up the loader waits for its close
// callback without asking the frame loop for frames (a still ad must not keep a phone awake), and
// without an ad the window still closes after 5 s.
#include <gtest/gtest.h>

#include <cmath>

#include "AdsFixture.h"
#include "engine/core/Scene.h"
#include "engine/time/FramePacing.h"
#include "shell/SceneController.h"

namespace ads_test {
namespace {

class AppOpenLoad : public AdsTest {
  protected:
    void SetUp() override {
        AdsTest::SetUp();
        for (const char* name : {"Target", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        loader = world->Create("SceneController")->Add<SceneController>();
        store->StopAllRoutines();  // no first-screen navigation of its own
        ads->adConfig = EveryClass(OpenEntry(""));
        StartNetwork();
        Frames(1);
    }
    bool TargetActive() const {
        return world->scenes().Active() && world->scenes().Active()->name() == "Target";
    }
    // Steps until the target scene is active; the seconds that took, or -1 after `limit`.
    double SecondsUntilTarget(double limit) {
        for (int frame = 0; frame < static_cast<int>(limit * 60); ++frame) {
            if (TargetActive()) return frame * kFrame;
            Frames(1);
        }
        return -1;
    }

    SceneController* loader = nullptr;
};

TEST_F(AppOpenLoad, WhileTheAdIsUpTheLoaderAsksForNoFrameAndGoesOnAfterTheClose) {
    network->Loaded(AdFormat::AppOpen, second->OpenAdsID);
    loader->LoadScene("Target", true);
    for (int frame = 0; frame < 120 && network->ShowsOf(AdFormat::AppOpen) == 0; ++frame) Frames(1);
    ASSERT_EQ(network->ShowsOf(AdFormat::AppOpen), 1) << "the loaded app-open ad shows during the load";

    // Ten seconds of heartbeats with the ad up: no frame is wanted on the loader's account, and
    // the window does not run out while the ad shows.
    for (int beat = 0; beat < 40; ++beat) {
        Frames(1, 0.25);
        engine::FrameDemand d = engine::NextFrameDemand(*world);
        ASSERT_FALSE(d.seconds <= 0 && d.routineOwner == loader)
            << "heartbeat " << beat << ": " << engine::Describe(d);
    }
    EXPECT_FALSE(TargetActive());
    EXPECT_TRUE(loader->isLoading);

    network->Hidden(AdFormat::AppOpen, second->OpenAdsID);
    // The adapter runs the close callback a fifth of a second later; then the load goes on.
    double took = SecondsUntilTarget(5);
    ASSERT_GE(took, 0) << "the target scene loads once the ad is closed";
    EXPECT_LT(took, 0.5);
}

TEST_F(AppOpenLoad, WithoutAnAdTheWindowClosesAfterFiveSeconds) {
    loader->LoadScene("Target", true);
    double took = SecondsUntilTarget(10);
    ASSERT_GE(took, 0);
    // The overlay's own steps take a little time around the 5 s window.
    EXPECT_GT(took, 5.0);
    EXPECT_LT(took, 6.0);
    EXPECT_EQ(network->ShowsOf(AdFormat::AppOpen), 0);
}

}  // namespace
}  // namespace ads_test
