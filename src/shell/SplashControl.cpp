/*
 * Runs the splash screen and the scene-change overlay as timed routines. On the splash, one
 * routine lights the dots and then picks the first scene, while another cycles the label without
 * end. The overlay cycles its label and dots together and reports the first-time funnel.
 */
#include "shell/SplashControl.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "engine/ui/UIBuild.h"
#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "shell/GlobalControll.h"
#include "tracking/TrackingController.h"

void SplashControl::OnStart() {
    StartRoutine(Dots());
    StartRoutine(Label());
}

engine::Routine SplashControl::Dots() {
    // Dots light one after another, each wait matching its fade: with timeLoad 1 and four dots
    // this takes 1 second, and the pause below makes it 2.
    for (engine::ui::Image* d : dot) {
        engine::ui::TweenAlpha(d, 1, timeLoad * 0.25f);
        co_await engine::Wait(timeLoad * 0.25f);
    }
    co_await engine::Wait(1.0f);
    // The loaded save leads the player on (and may hold them at a forced update); going on from
    // here as well would open a second scene beside its one, chosen from a preference that can
    // disagree with the save (a restored save without its preferences).
    if (DataControl* data = DataControl::Instance(); data && data->LeadsFirstScene()) co_return;
    if (engine::Prefs::GetInt("FirstTime", 0) != 0) {
        world().scenes().Load("Home");
    } else {
        // Marked before the load, so later runs that get this far take the Home branch.
        engine::Prefs::SetInt("FirstTime", 1);
        GlobalControll::CurrentStage = ScreenStage::InGame;
        world().scenes().Load("Game");
    }
}

engine::Routine SplashControl::Label() {
    static const char* kTexts[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    for (int i = 0;; i = (i + 1) % 4) {
        if (text) text->text = kTexts[i];
        co_await engine::Wait(0.25f);
    }
}

void LoadingSceneController::OnStart() {
    StartRoutine(Label());
    // Once the funnel is complete, later overlays send nothing.
    if (!PrefInfo::IsFunnelLogCompleted("FTUE")) {
        TrackingController::FunnelStart("FTUE");
        TrackingController::Funnel("FTUE", 1, "LoadingScene");
        if (PrefInfo::GetFunnelCurrentStep("FTUE") == 7)
            TrackingController::Funnel("FTUE", 8, "PlayActionDecor");
    }
}

engine::Routine LoadingSceneController::Label() {
    static const char* kTexts[] = {"Loading", "Loading.", "Loading..", "Loading..."};
    for (int i = 0;; i = (i + 1) % 4) {
        if (text) text->text = kTexts[i];
        // Label and dots share the index: "Loading" goes with one dot, "Loading..." with four.
        ShowDots(i + 1);
        co_await engine::Wait(0.5f);
    }
}

void LoadingSceneController::UpdateProgress(float progress) {
    // Each bound belongs to the next quarter: 0.25 gives dot 1, and 0.75 or more gives dot 3.
    std::size_t index = progress < 0.25f ? 0 : progress < 0.5f ? 1 : progress < 0.75f ? 2 : 3;
    if (index < dot.size() && dot[index]) engine::ui::TweenAlpha(dot[index], 1, 0.15f);
}

void LoadingSceneController::ShowDots(int amount) {
    for (std::size_t i = 0; i < dot.size(); ++i)
        if (dot[i]) dot[i]->object().SetActive(static_cast<int>(i) < amount);
}
