// A world on a 540x960 screen with the player store (on a temporary data folder, staying in this
// scene), the event bus, audio and a fixed clock: enough for the widgets and screens to run for real.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "support/WorldFixture.h"

namespace ui_test {

class WidgetTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "hexstack-ui-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        savedW_ = engine::Screen::width();
        savedH_ = engine::Screen::height();
        engine::Screen::SetSize(540, 960);
        WorldTest::SetUp();
        engine::Paths::SetPersistentDataPath(dir);
        engine::Prefs::ResetForTests();
        engine::Clock::SetSource(
            std::make_shared<engine::FakeClock>(engine::DateTime(2024, 5, 17, 9, 30, 15)));
        engine::Log::Clear();
        MessageManager::Ensure(*world);
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        world->Create("SceneController")->Add<SceneController>();
        store = world->Create("DataControl")->Add<DataControl>();
        store->StopAllRoutines();  // stay in this scene: no first-scene navigation
        world->Create("Audio")->Add<AudioController>();
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        engine::Clock::ResetToSystem();
        engine::Screen::SetSize(savedW_, savedH_);
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // Presses and releases over the centre of a UI object, through the real input feed.
    void Tap(const engine::Object* o) {
        ASSERT_NE(o, nullptr);
        engine::Vec2 p = o->Get<engine::ui::RectTransform>()->GetScreenRect().Center();
        world->input().PointerDown(0, p);
        Frames(1);
        world->input().PointerUp(0, p);
        Frames(1);
    }
    static std::string TextOf(const engine::Object* o) {
        auto* t = o ? o->Get<engine::ui::Text>() : nullptr;
        return t ? t->text : "<no text>";
    }

    std::string dir;
    DataControl* store = nullptr;

  private:
    int savedW_ = 540, savedH_ = 960;
};

}  // namespace ui_test
