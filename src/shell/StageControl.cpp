/*
 * Takes a level from the home screen's start check to the end screen and back. End records the
 * verdict and starts CoEnd, which announces the end, waits for the closing moment and hands over
 * to CoEndUI for the payout and the end screen. callEnd guards that path: it is set once per level
 * and must be cleared before another End is accepted.
 */
#include "shell/StageControl.h"

#include <algorithm>
#include <string>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/DataControl.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "puzzle/board/GameController.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/Constants.h"
#include "shell/GlobalControll.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"

void StageControl::OnCreate() {
    Singleton<StageControl>::OnCreate();
    // A duplicate is about to be destroyed and must not restart the music.
    if (IsDuplicate()) return;
    if (AudioController* audio = AudioController::Instance()) audio->PlayMusic(AudioClipName::BGMHome, true);
}

void StageControl::StartGame() {
    DataControl* store = DataControl::Instance();
    EnergySystem* energy = EnergySystem::Instance();
    bool infinite = energy && energy->IsInfiniteAvailable();
    // A missing store counts as no hearts and a missing energy system as not unlimited, so with
    // neither the level does not start. This only checks; no heart is taken here.
    if (!(store && store->HasEnoughResource(Constants::Item::HEART, 1)) && !infinite) {
        if (UIController* ui = UIController::Instance()) ui->ShowBuyEnergyUI();
        return;
    }
    GlobalControll::CurrentStage = ScreenStage::InGame;
    StartLevel();
    callEnd = false;
}

void StageControl::StartLevel() {
    world().scenes().Load("Game");
}

void StageControl::End(bool isWin) {
    // A second End for the same level (a win and a loss found together) is refused whole: the
    // verdict already given stands.
    if (callEnd) return;
    isLose = !isWin;
    // CoEnd normally sets callEnd but is not started here, so it is set by hand; without it a
    // second End could overwrite the verdict.
    if (verdictOnly) {
        callEnd = true;
        return;
    }
    StartRoutine(CoEnd(isWin));
}

engine::Routine StageControl::CoEnd(bool isWin) {
    // End does not set the flag on this path, so the check is repeated here: if two routines were
    // started, the second stops before publishing or paying anything.
    if (callEnd) co_return;
    callEnd = true;
    Publish(GameEventType::OnGameEnd);
    if (isWin) {
        int level = Helper::GetCurrentLevel();
        engine::Log::Info("Win level " + std::to_string(level));
        // Only these three levels are reported, as "complete_level_5" for level 5.
        if (level == 1 || level == 5 || level == 10)
            TrackingController::AdjustTrackEvent("complete_level_" + std::to_string(level), level);
        if (GameController* game = GameController::Instance()) game->EndGameAnim();
        // Gives the board's end animation half a second before the win is logged and the end
        // screen opens; a loss waits 0.1 seconds.
        co_await engine::Wait(0.5f);
        WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::ClearXConsecutiveLevelsOnFirstTry, 1, -1);
        TrackingController::LevelEnd(true);
    } else {
        co_await engine::Wait(0.1f);
    }
    co_await CoEndUI(isWin);
}

engine::Routine StageControl::CoEndUI(bool isWin) {
    if (isWin) {
        // The payout comes before the end screen is shown. Without a store nothing is paid or
        // logged, but the screen still opens.
        if (DataControl* store = DataControl::Instance()) {
            store->AddResource(Constants::Item::COIN, 5, true);
            TrackingController::ReceiveResourceLog(ItemValue{Constants::Item::COIN, 5}, "PlayGame",
                                                   "WinLevel");
            GameController* game = GameController::Instance();
            // A level without a Score target reads -1; it pays no hammers rather than taking one.
            store->AddResource(Constants::Item::DECOR_MATERIAL,
                               game ? std::max(0, game->GetCurrentScore()) : 0, true);
        }
    }
    if (UIController* ui = UIController::Instance()) ui->ShowEndGame(isWin);
    co_return;
}

void StageControl::WinNext() {
    BackToHome();
}

// Pays on top of what CoEndUI gave: after a normal win the coins come to 5 + 5 = 10. A negative
// `point`, such as the -1 of a level without a score, adds 0.
void StageControl::WinNextCoin(int point) {
    if (DataControl* store = DataControl::Instance()) {
        store->AddResource(Constants::Item::COIN, 5, true);
        store->AddResource(Constants::Item::DECOR_MATERIAL, std::max(0, point), true);
    }
    TrackingController::ReceiveResourceLog(ItemValue{Constants::Item::COIN, 5}, "VideoAd", "WinLevel");
    BackToHome();
}

// Leaves through SceneController, unlike StartLevel, which loads directly; with no SceneController
// the call does nothing.
void StageControl::BackToHome() {
    if (SceneController* scenes = SceneController::Instance()) scenes->LoadScene("Home", false);
}

// The clearing is done before the reload, while the current level's services can still be reached.
void StageControl::ReStart() {
    if (DataControl* store = DataControl::Instance()) store->DeleteData();
    if (LevelControl* level = LevelControl::Instance()) level->ClearTileInWaitList();
    callEnd = false;
    ReloadScence();
}

void StageControl::ReloadScence() {
    engine::Scene* active = world().scenes().Active();
    if (active) world().scenes().Load(active->name());
}

void StageControl::OnAppPause(bool paused) {
    if (!paused) return;
    GameController* game = GameController::Instance();
    // Once the end sequence has started the level is no longer saved, so a finished board is not
    // stored as one in progress.
    if (game && !callEnd) {
        engine::Log::Info("Save Data");
        game->SaveCurrentData();
    }
    if (game && isLose) {
        if (DataControl* store = DataControl::Instance()) store->DeleteData();
        if (EnergySystem* energy = EnergySystem::Instance()) energy->UseEnergy(1);
    }
}
