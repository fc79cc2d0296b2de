// The stage of a level screen: starting a level from home, the end-of-level sequence up to the end
// screen, restarting and leaving, and saving the unfinished level when the app is sent away.
#pragma once

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

class StageControl : public Singleton<StageControl> {
  public:
    bool callEnd = false;  // the end sequence of the current level has started
    bool isLose = false;   // set by End(false); a revive leaves it set
    // End only records the verdict (callEnd, isLose) and plays no end sequence: the bot's trial
    // drops, which put the level back afterwards, set it while they run.
    bool verdictOnly = false;

    // From the home screen: needs energy or unlimited energy, else opens the out-of-energy popup.
    void StartGame();
    void StartLevel();
    void End(bool isWin);
    engine::Routine CoEndUI(bool isWin);
    void WinNext();
    void WinNextCoin(int point);
    void BackToHome();
    void ReStart();
    void ReloadScence();

    void OnCreate() override;
    void OnAppPause(bool paused) override;

  private:
    engine::Routine CoEnd(bool isWin);
};
