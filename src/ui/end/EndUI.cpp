/*
 * Runs the end of a level from the result to the player's choice. Setup starts a routine that
 * stops play, waits half a second, then fills and shows the win or the lose card. From the win
 * card the player goes on through NextLevel or NextLevelAdsCoin, which share `leaving_` so that
 * one of them takes effect; from the lose card, Revive returns to the same level through
 * BackToGame and GiveUp restarts it. The controllers are looked up at each use and tested for
 * null, and callbacks that need this screen hold a reference that is checked when they run.
 */
#include "ui/end/EndUI.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsController.h"
#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/present/Particles.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/Constants.h"
#include "shell/Helper.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"
#include "ui/hud/GameplayUI.h"
#include "ui/kit/GameIcons.h"
#include "ui/widgets/CoinNotice.h"

// The count is held between 1 and 5: 0 or 1 earlier revives give 30, 3 give 90, and 7 give 150,
// the highest price.
int EndUI::RevivePriceFor(int numRevive) {
    return RevivePrice * std::max(std::min(numRevive, MaxRevivePriceStep), 1);
}

int EndUI::ReviveCoinPrice() const {
    LevelControl* level = LevelControl::Instance();
    return RevivePriceFor(level ? level->numRevive : 0);
}

// A negative score counts as 0, so neither the payout nor its display can go below zero.
int EndUI::LevelScore() {
    GameController* game = GameController::Instance();
    return game ? std::max(0, game->GetCurrentScore()) : 0;
}

// The stored index starts at 0, so index 4 reads LEVEL 5 COMPLETED. After the last regular level
// the number is not used.
std::string EndUI::WinTitle(int levelIndex, bool postGame) {
    return postGame ? "LEVEL CHALLENGE" : "LEVEL " + std::to_string(levelIndex + 1) + " COMPLETED";
}

void EndUI::Show() {
    UICanvas::Show();
    // Moved behind its siblings in the list so that it is drawn in front of them.
    object().SetAsLastSibling();
}

void EndUI::OnEnable() {
    // The ordinary banner is swapped for the other kind while this screen is enabled; OnDisable
    // swaps them back, so the two methods must stay mirror images.
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideBannerAds();
        ads->ShowIABBanner();
    }
}

void EndUI::OnDisable() {
    if (AdsController* ads = AdsController::Instance()) {
        ads->HideIABBanner();
        ads->ShowBannerAds();
    }
}

void EndUI::ShowGroup(engine::ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
    group->interactable = shown;
}

void EndUI::Setup(bool win) {
    isWin = win;
    hasResult = true;
    // The screen is reused from level to level, so the flag left by the last Next press has to be
    // cleared or the win buttons would stay dead.
    leaving_ = false;
    // An earlier routine may still be in its half-second wait. Left running, it would finish as
    // well and could raise the level index a second time.
    StopAllRoutines();
    StartRoutine(SetupEndGame(win));
}

void EndUI::ShowConfetti() {
    if (confetti) confetti->Play();
}

engine::Routine EndUI::SetupEndGame(bool win) {
    // Play stops before the wait, not after it, and both cards are hidden because one may still be
    // showing from an earlier result.
    if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
    ShowGroup(winGroup, false);
    ShowGroup(lostGroup, false);
    if (win) ShowConfetti();
    co_await engine::Wait(0.5f);
    DataControl* store = DataControl::Instance();
    if (store) store->DeleteData();
    AudioController* audio = AudioController::Instance();
    if (win) {
        ShowGroup(winGroup, true);
        if (winGroup) {
            // The card is shrunk to nothing first, then grows to full size in 0.2 seconds.
            winGroup->object().SetLocalScale(0.0f);
            engine::tween::Scale(&winGroup->object(), 1.0f, 0.2f).SetEase(engine::Ease::OutBounce);
        }
        // The texts must be set before the index rises, since the title reads the stored index:
        // with 4 stored it says LEVEL 5 COMPLETED, and 5 is stored afterwards.
        SetEndGameText(true);
        if (store) {
            store->SetLevelIndex(store->GetLevelIndex() + 1);
            // Kept at once: a player who closes the game on the home screen keeps the win.
            store->SaveData();
        }
        TrackingController::Funnel("FTUE", 5, "WinLevel1");
        if (audio) audio->PlaySfx(AudioClipName::GameWin, 1);
    } else {
        ShowGroup(lostGroup, true);
        if (lostGroup) {
            lostGroup->object().SetLocalScale(0.0f);
            engine::tween::Scale(&lostGroup->object(), 1.0f, 0.2f).SetEase(engine::Ease::OutBack);
        }
        if (audio) audio->PlaySfx(AudioClipName::LevelFailed, 1);
        SetEndGameText(false);
    }
}

void EndUI::SetEndGameText(bool win) {
    if (win) {
        DataControl* store = DataControl::Instance();
        if (textLevelEndGame)
            textLevelEndGame->text = WinTitle(store ? store->GetLevelIndex() : 0, Helper::IsPostGame());
        int score = LevelScore();
        AnimateText(coinGet, CoinWinGame);
        AnimateText(pigGet, PigWinGame);
        AnimateText(pieceGet, score);
        // The button shows the doubled total, not the extra: a score of 40 counts up to 40 on the
        // card and reads +80 here.
        if (x2MaterialTextInBtn) x2MaterialTextInBtn->text = "+" + std::to_string(score * 2);
        return;
    }
    if (reviveCoinText) reviveCoinText->text = std::to_string(ReviveCoinPrice());
    GameController* game = GameController::Instance();
    // Without a game, or with no goal missing, the condition is empty: the number needed is 0 and
    // the icon keeps its last look.
    GameController::NotCompleted missing =
        game ? game->GetNotCompletedCondition() : GameController::NotCompleted{};
    int remain = missing.condition ? std::max(0, GetRemainGoal(*missing.condition, missing.progress)) : 0;
    if (needPieceText) needPieceText->text = std::to_string(remain);
    if (targetIconLose && missing.condition) {
        targetIconLose->icon = game_icons::TargetIcon(missing.condition->target);
        // A colour goal tints the icon with the colour that was asked for. Other goals set it back
        // to white, which also clears a tint from an earlier loss.
        targetIconLose->color = missing.condition->target == LevelTarget::CollectColor && game
                                    ? game->MainColorOf(missing.condition->additionalRequirement)
                                    : engine::Color::White();
    }
}

// Counts from 0 to the value in 0.5 seconds, swells the label to 1.2 and back in 0.2 seconds each
// way, then plays the sparkle found under it, about 0.9 seconds in all.
void EndUI::AnimateText(engine::ui::Text* text, int value) {
    if (!text) return;
    text->text = "0";
    // The callbacks run over later frames and the label may be destroyed by then, so they hold
    // references and check them.
    engine::Ref<engine::ui::Text> label(text);
    engine::tween::Value(
        0.0f, static_cast<float>(value), 0.5f,
        [label](float v) {
            // The cast drops the fraction: halfway to 5 the label shows 2.
            if (auto* t = label.get()) t->text = std::to_string(static_cast<int>(v));
        },
        &text->object())
        .SetEase(engine::Ease::Linear)
        .OnComplete([label] {
            auto* t = label.get();
            if (!t) return;
            engine::Ref<engine::Object> o(&t->object());
            engine::tween::Scale(&t->object(), 1.2f, 0.2f).OnComplete([o] {
                engine::Object* obj = o.get();
                if (!obj) return;
                engine::tween::Scale(obj, 1.0f, 0.2f).OnComplete([o] {
                    if (engine::Object* done = o.get())
                        if (auto* sparkle = done->GetInChildren<engine::ui::UIParticleBurst>())
                            sparkle->Play();
                });
            });
        });
}

void EndUI::NextLevel() {
    if (leaving_) return;
    // Set before anything else happens, so a second press finds it and returns.
    leaving_ = true;
    if (GameController* game = GameController::Instance()) game->isGamePlaying = true;
    if (StageControl* stage = StageControl::Instance()) stage->WinNext();
    // No callback is passed because the stage has already been told to move on; nothing waits for
    // this ad.
    if (AdsController* ads = AdsController::Instance()) ads->ShowAdsInterstitial("EndGame", nullptr);
    TrackingController::Funnel("FTUE", 6, "LoadingWinLevel1");
}

// `leaving_` is set when the reward arrives, not on the press, so if the reward callback does not
// run both win buttons keep working. The callback tests the flag again, as Next may have been
// pressed in the meantime.
void EndUI::NextLevelAdsCoin() {
    AdsController* ads = AdsController::Instance();
    if (leaving_ || !ads) return;
    engine::Ref<EndUI> self(this);
    ads->ShowAdsRewarded("AdsNextX2", [self] {
        EndUI* end = self.get();
        if (!end || end->leaving_) return;
        end->leaving_ = true;
        if (GameController* game = GameController::Instance()) game->isGamePlaying = true;
        // The score is read now and kept by value, because the stage moves on later, from the
        // callback given to the reward screen.
        int score = LevelScore();
        if (UIController* ui = UIController::Instance())
            ui->ShowRewardScreen(
                0, {{Constants::Item::DECOR_MATERIAL, score}, {Constants::Item::COIN, CoinWinGame}}, [score] {
                    if (StageControl* stage = StageControl::Instance()) stage->WinNextCoin(score);
                    TrackingController::Funnel("FTUE", 6, "LoadingWinLevel1");
                });
    });
}

void EndUI::Revive(bool isCoin) {
    if (isWin || leaving_) return;
    if (isCoin) {
        // The price is read before `numRevive` goes up, so the first two coin revives in a level
        // cost 30 each, the third 60 and the sixth 150.
        int price = ReviveCoinPrice();
        DataControl* store = DataControl::Instance();
        if (!store) return;
        // When the coins fall short, the notice appears at the button and nothing else changes, so
        // the player can still pick the video or give up.
        if (!store->HasEnoughResource(Constants::Item::COIN, price)) {
            if (reviveCoinButton) CoinNotice::Show(&reviveCoinButton->object());
            return;
        }
        store->UseResource(Constants::Item::COIN, price, true);
        TrackingController::SpendResourceLog(ItemValue{Constants::Item::COIN, price}, "Revive");
        if (GameController* game = GameController::Instance()) game->BreakPlatRevive(4);
        // Only coin revives are counted; a revive by video leaves the next price as it was.
        if (LevelControl* level = LevelControl::Instance()) level->numRevive += 1;
        BackToGame();
        return;
    }
    AdsController* ads = AdsController::Instance();
    if (!ads) return;
    engine::Ref<EndUI> self(this);
    ads->ShowAdsRewarded("Revive", [self] {
        EndUI* end = self.get();
        // The video may end after the screen moved on (a coin revive, a give-up): revive only a lost level.
        if (!end || end->isWin || !end->object().activeInHierarchy()) return;
        if (GameController* game = GameController::Instance()) game->BreakPlatRevive(2);
        end->BackToGame();
    });
}

// Undoes what the lost level set up: the card is hidden, the HUD returns, play is switched on
// again and the stage's `callEnd` is cleared so the level can come to an end once more.
void EndUI::BackToGame() {
    ShowGroup(lostGroup, false);
    if (UIController* ui = UIController::Instance())
        if (GameplayUI* hud = ui->gameplayUI.get()) hud->Show();
    if (GameController* game = GameController::Instance()) game->isGamePlaying = true;
    if (StageControl* stage = StageControl::Instance()) stage->callEnd = false;
    Hide();
}

// Nothing is given up on the press itself. The restart sits in the callback handed to the notice,
// so the lose card stays as it is until that callback runs.
void EndUI::GiveUp() {
    UIController* ui = UIController::Instance();
    if (!ui) return;
    ui->ShowNotiLoseLife(
        [] {
            // Captures nothing and looks the controllers up afresh, so it does not depend on this
            // screen still existing when the ad is over. Without an ads controller it runs at
            // once.
            auto restart = [] {
                if (DataControl* store = DataControl::Instance()) store->DeleteData();
                if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
                if (StageControl* stage = StageControl::Instance()) stage->ReStart();
                TrackingController::LevelEnd(false);
            };
            if (AdsController* ads = AdsController::Instance())
                ads->ShowAdsInterstitial("RestartGame", restart);
            else
                restart();
        },
        "RETRY", true);
}
