// The end-of-level screen: a win panel (the level's title, the payout counted up, next level or the
// payout doubled by a video) and a lose panel (what is still missing, a revive for coins or by
// video, giving up). A revive is the only way back into a finished level, so this screen clears the
// end guards it leaves behind.
#pragma once

#include "engine/time/Routine.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class Button;
class Text;
class UIParticleBurst;
}  // namespace engine::ui

class EndUI : public UICanvas {
  public:
    static constexpr int CoinWinGame = 5;
    static constexpr int PigWinGame = 15;  // shown only; nothing is credited for it
    static constexpr int RevivePrice = 30;
    static constexpr int MaxRevivePriceStep = 5;

    engine::ui::UIParticleBurst* confetti = nullptr;
    engine::ui::CanvasGroup* lostGroup = nullptr;
    engine::ui::CanvasGroup* winGroup = nullptr;
    engine::ui::Text* textLevelEndGame = nullptr;
    engine::ui::Text* pieceGet = nullptr;
    engine::ui::Text* coinGet = nullptr;
    engine::ui::Button* reviveCoinButton = nullptr;  // shakes when its price cannot be paid
    engine::ui::Text* pigGet = nullptr;
    engine::ui::Text* needPieceText = nullptr;
    engine::ui::Text* reviveCoinText = nullptr;
    engine::ui::Image* targetIconLose = nullptr;
    engine::ui::Text* x2MaterialTextInBtn = nullptr;

    void Show() override;
    using UICanvas::Setup;
    void Setup(bool isWin);
    void ShowConfetti();

    void NextLevel();
    void NextLevelAdsCoin();
    void Revive(bool isCoin);
    void GiveUp();

    // 30 x max(n, 1) with n = coin revives bought in this level, counted up to 5.
    static int RevivePriceFor(int numRevive);
    int ReviveCoinPrice() const;
    // The level's score as paid: a level without a score target pays nothing.
    static int LevelScore();
    // The win title for a stored level index, before it rises.
    static std::string WinTitle(int levelIndex, bool postGame);

    bool isWin = false;
    bool hasResult = false;

    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Routine SetupEndGame(bool isWin);
    void SetEndGameText(bool isWin);
    void AnimateText(engine::ui::Text* text, int value);
    void BackToGame();
    static void ShowGroup(engine::ui::CanvasGroup* group, bool shown);
    bool leaving_ = false;  // next level or the x2 is on its way: a second press does nothing
};

namespace engine {
class Object;
}
engine::Object* BuildEndUI(engine::Object* parent, int sortOrder);
