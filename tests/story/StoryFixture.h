// The home scene's story on the packaged chapters: the home screen, the story screen with its
// loader and coordinator, the story button, the real reward screens, a player store on a temporary
// folder. Every decoration item report is recorded.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "story/list/ButtonPlayStory.h"
#include "story/repair/BuildButton.h"
#include "story/repair/Repair.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"
#include "story/screen/StoryController.h"
#include "story/screen/StoryScreen.h"
#include "tracking/TrackingController.h"
#include "ui/ScreenFixture.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/HomeUI.h"

namespace story_test {

class StoryTest : public ui_test::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        engine::Random::Seed(7);
        watch = TrackingController::DecorRecords().Add([this](const TrackingController::DecorRecord& r) {
            tracked.push_back(std::string(r.win ? "win " : "start ") + r.itemName);
        });
    }
    void TearDown() override {
        TrackingController::DecorRecords().Remove(watch);
        ScreenTest::TearDown();
    }

    // The home scene's story as the scene builder makes it, run for `frames` frames.
    void Open(int frames = 8) {
        home = BuildHomeUI(nullptr, 0)->Get<HomeUI>();
        ui->homeUI = home;
        button = BuildButtonPlayStory(&home->object());
        screen = BuildStoryScreen(*world, home);
        screen->object().Get<StoryController>()->storyButton = button;
        Frames(frames);
    }
    RepairController* Chapter() const { return screen ? screen->loader->GetCurrentStory() : nullptr; }
    Repair* Item(int i) const { return Chapter()->repairs[static_cast<std::size_t>(i)]; }
    StoryData& Data() { return store->gameData.storyData; }
    int Hammers() const { return store->GetResource("c_5"); }
    // Frames until `done` holds, at most `seconds`.
    template <typename F>
    bool Until(F done, double seconds = 30) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) Frames(1);
        return done();
    }

    HomeUI* home = nullptr;
    ButtonPlayStory* button = nullptr;
    StoryScreen* screen = nullptr;
    std::vector<std::string> tracked;
    int watch = 0;
};

}  // namespace story_test
