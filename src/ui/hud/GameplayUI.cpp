/*
 * Runs the in-game HUD: the opening sequence of a level, the sliding bars, the booster hint, the
 * settings button and the pieces that fly to the goal counter. Setup with a level starts a timed
 * intro that holds play back until EndStartSequence releases it and publishes the game start.
 * During play, bus messages reach Handle, while BreakPiece answers clears with a background pulse
 * and a flight. Whether or not a piece can fly, the game controller is told to refresh after the
 * win condition update, and flying_ counts the pieces still in the air.
 */
#include "ui/hud/GameplayUI.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/store/DataControl.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/boosters/BoosterControl.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/levels/LevelInformation.h"
#include "shell/Constants.h"
#include "shell/GameSetup.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tutorial/TutorialController.h"
#include "tutorial/UserIdleTimer.h"
#include "ui/hud/BoosterInstructionTab.h"
#include "ui/hud/PrePlayAnimation.h"
#include "ui/hud/TargetBoard.h"
#include "ui/widgets/UIPlace.h"

void GameplayUI::Setup() {
    if (MessageManager* bus = MessageManager::Instance()) {
        bus->AddSubcriber(GameEventType::OnGameEnd, this);
        bus->AddSubcriber(GameEventType::OnUsedBooster, this);
        bus->AddSubcriber(GameEventType::OnResourceChange, this);
    }
    // The flight sides draw from a generator of their own, so they use up no numbers from another
    // one; deriving its seed from the last seed makes the same seed give the same sides.
    sides_.Seed(engine::Random::LastSeed() ^ 0x48554453ull);
}

void GameplayUI::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    // A pulse cut short leaves the background as it was.
    if (pulseCamera_ && world().tweens().IsTweening(pulseTween_)) {
        world().tweens().Kill(pulseTween_);
        // Written only while the pulsed camera is still the main one, so the stored pointer is
        // compared but not followed if the camera has been replaced.
        if (engine::Camera* cam = engine::Camera::Main(); cam == pulseCamera_) {
            cam->backgroundColor = pulseTop_;
            cam->backgroundBottom = pulseBottom_;
        }
    }
}

void GameplayUI::Show() {
    UICanvas::Show();
    ShowUIAnimation();
    // The bars are up: the board and the waiting stacks keep clear of them at every screen size.
    if (LevelControl* level = LevelControl::Instance()) level->FitCamera(level->FitAngle());
}

// Finds the free vertical strip between the two bars by putting them at rest, measuring, and
// moving them back. Screen y grows downwards here: on a screen 2000 high the margin is 20, so a
// header ending at 300 and buttons starting at 1600 give a band from 320 to 1580. Returns false if
// a bar is missing, leaving the outputs unwritten, or if no space remains.
bool GameplayUI::PlayBand(float* top, float* bottom) const {
    if (!header || !booster) return false;
    // Measured with the bars at rest, where they stand during play (they slide in and out).
    const engine::Vec2 h = header->anchoredPosition(), b = booster->anchoredPosition();
    header->SetAnchoredPosition({h.x, HeaderIn});
    booster->SetAnchoredPosition({b.x, BoosterIn});
    engine::Rect head = header->GetScreenRect();
    float barTop = booster->GetScreenRect().y;
    // The booster buttons stand a little above the shelf.
    for (engine::ui::RectTransform* r : booster->object().GetAllInChildren<engine::ui::RectTransform>())
        if (r->object().activeInHierarchy()) barTop = std::min(barTop, r->GetScreenRect().y);
    // Restores the positions saved above, so measuring in the middle of a slide leaves the bars
    // where they were.
    header->SetAnchoredPosition(h);
    booster->SetAnchoredPosition(b);
    const float margin = static_cast<float>(engine::Screen::height()) * 0.01f;
    *top = head.y + head.h + margin;
    *bottom = barTop - margin;
    return *bottom > *top;
}

// The id counts from 0, so id 0 reads "Level 1". The level information is kept as a pointer, not
// copied, and is used again when the intro ends and in NextLevel, so it has to outlive this
// level's play.
void GameplayUI::Setup(int id, const LevelInformation* info) {
    RefreshUI();
    if (levelIngame)
        levelIngame->text = Helper::IsPostGame() ? "Challenge" : "Level " + std::to_string(id + 1);
    levelInformation = info;
    if (devControls) devControls->SetActive(GameSetup::Options().dev);
    StartGameAnim();
    // Comes after StartGameAnim, which sets up the target board that this progress is written to.
    if (GameController* game = GameController::Instance())
        SetProgress(game->GetCurrentScore(), game->GetGoalScore());
}

void GameplayUI::StartGameAnim() {
    if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
    if (targetBoard) targetBoard->SetupBoardTarget(levelInformation);
    if (prePlayAnimation) prePlayAnimation->Setup(levelInformation);
    starting_ = true;
    // Drops the timer of an earlier intro, so setting up again before it ends still leads to a
    // single game start.
    world().tweens().Kill(startTween_);
    engine::Ref<GameplayUI> self(this);
    // A tween on the HUD's own scale (already 1) is the 2.5 s timer.
    startTween_ = engine::tween::Scale(&object(), 1.0f, StartSeconds)
                      .OnComplete([self] {
                          if (GameplayUI* hud = self.get()) hud->EndStartSequence();
                      })
                      .id();
}

// Ends the intro. The game is marked as playing before the message goes out, so subscribers to
// OnGameStart already find it running; the tiles accept input last.
void GameplayUI::EndStartSequence() {
    starting_ = false;
    if (GameController* game = GameController::Instance()) game->isGamePlaying = true;
    Publish(GameEventType::OnGameStart,
            {MessageValue(Helper::GetCurrentLevel()), MessageValue::Reference(levelInformation)});
    if (targetBoard) targetBoard->ShowInfo();
    if (LevelControl* level = LevelControl::Instance()) level->SetInteractOfTile(true);
}

void GameplayUI::SetProgress(int point, int goal) {
    if (targetBoard) targetBoard->SetProgress(point, goal);
}

// Slides both bars to their resting heights. Only y is given a new target, so each bar keeps its
// horizontal place; HideUIAnimation is the counterpart.
void GameplayUI::ShowUIAnimation() {
    if (header)
        engine::ui::TweenAnchoredPosition(header, {header->anchoredPosition().x, HeaderIn}, BarSeconds);
    if (booster)
        engine::ui::TweenAnchoredPosition(booster, {booster->anchoredPosition().x, BoosterIn}, BarSeconds);
}

void GameplayUI::HideUIAnimation() {
    if (header)
        engine::ui::TweenAnchoredPosition(header, {header->anchoredPosition().x, HeaderOut}, BarSeconds);
    if (booster)
        engine::ui::TweenAnchoredPosition(booster, {booster->anchoredPosition().x, BoosterOut}, BarSeconds);
}

// Puts the HUD into its waiting-for-a-target state: pieces hidden, hint up, bars away, idle hand
// hint off. HideBoosterInfo undoes each of these four, so a change to one method needs its match
// in the other.
void GameplayUI::ShowBoosterInfo(const BoosterInfo& info) {
    if (LevelControl* level = LevelControl::Instance()) level->HidePieces();
    if (boosterInstructionTab) boosterInstructionTab->Show(info);
    HideUIAnimation();
    if (UserIdleTimer* idle = UserIdleTimer::Instance()) idle->allowTimerHandTut = false;
}

void GameplayUI::HideBoosterInfo() {
    if (LevelControl* level = LevelControl::Instance()) level->ShowPieces();
    if (boosterInstructionTab) boosterInstructionTab->Hide();
    if (UserIdleTimer* idle = UserIdleTimer::Instance()) idle->allowTimerHandTut = true;
    ShowUIAnimation();
}

// Clears both booster modes before the normal HUD returns. It also serves as the clean-up after a
// booster has been used, through Handle.
void GameplayUI::CancelBooster() {
    if (GameController* game = GameController::Instance()) {
        game->isHammer = false;
        game->isHand = false;
    }
    HideBoosterInfo();
}

void GameplayUI::ExitBooster() {
    // During a tutorial the exit is ignored, so a booster that is waiting for its target keeps
    // waiting.
    if (TutorialController::IsTutorialActive()) return;
    CancelBooster();
    if (LevelControl* level = LevelControl::Instance()) level->ShowPieces();
}

void GameplayUI::RefreshUI() {
    if (boosterControl) boosterControl->SetUpBooster();
}

void GameplayUI::Handle(const Message& message) {
    switch (message.type) {
        case GameEventType::OnGameEnd:
            HideUIAnimation();
            break;
        case GameEventType::OnUsedBooster:
            CancelBooster();
            RefreshUI();
            if (LevelControl* level = LevelControl::Instance()) level->ShowPieces();
            break;
        case GameEventType::OnResourceChange:
            RefreshUI();
            break;
        default:
            break;
    }
}

// Closed on level 1 and while the game is not in play, such as during the intro. With no game
// controller only the level counts.
bool GameplayUI::CanOpenSetting() const {
    GameController* game = GameController::Instance();
    if (Helper::GetCurrentLevel() <= 1) return false;
    return !game || game->isGamePlaying;
}

void GameplayUI::ShowSettingInGame() {
    if (!CanOpenSetting()) return;
    if (UIController* ui = UIController::Instance()) ui->ShowSettingUI();
}

void GameplayUI::OnFrame() {
    if (!settingButton) return;
    const bool open = CanOpenSetting();
    // Leaves early on frames where nothing changed, so the icon is looked up and recoloured only
    // when the button switches between open and closed.
    if (settingButton->interactable == open) return;
    settingButton->interactable = open;
    if (engine::Object* icon = settingButton->object().Find("Icon"))
        if (auto* image = icon->Get<engine::ui::Image>()) image->color.a = open ? 1.0f : 0.45f;
}

void GameplayUI::Pulse() {
    engine::Camera* cam = engine::Camera::Main();
    if (!cam) return;
    ++pulses_;
    // The resting colours are taken only when no pulse is running on this camera. Taken during a
    // pulse they would already be lightened, and quick clears in a row would leave the background
    // brighter each time.
    if (pulseCamera_ != cam || !world().tweens().IsTweening(pulseTween_)) {
        pulseCamera_ = cam;
        pulseTop_ = cam->backgroundColor;
        pulseBottom_ = cam->backgroundBottom;
    }
    world().tweens().Kill(pulseTween_);
    engine::Ref<engine::Camera> camera(cam);
    const engine::Color top = pulseTop_, bottom = pulseBottom_;
    // Moves each channel towards white by the share k and keeps alpha: 0.2 at k = 0.5 becomes 0.2
    // + 0.8 * 0.5 = 0.6, and k = 0 gives back the resting colour, where the tween ends.
    auto lit = [](engine::Color c, float k) {
        return engine::Color{c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
    };
    pulseTween_ = engine::tween::Value(PulseLight, 0.0f, PulseSeconds,
                                       [camera, top, bottom, lit](float k) {
                                           if (engine::Camera* c = camera.get()) {
                                               c->backgroundColor = lit(top, k);
                                               c->backgroundBottom = lit(bottom, k);
                                           }
                                       })
                      .SetEase(engine::Ease::OutCubic)
                      .id();
}

void GameplayUI::BreakPiece(engine::Camera*, int id, engine::Vec3 screenPos, int) {
    if (!object().activeInHierarchy()) {
        // Nothing can fly from a hidden HUD, but the clear still counts.
        if (GameController* game = GameController::Instance()) game->RefreshUIAfterWinConditionUpdate();
        return;
    }
    Pulse();
    StartRoutine(CoBreakPiece(id, screenPos));
}

// Makes one piece and flies it from the cleared spot to the progress text. No usable image, a
// piece lost while waiting, and a finished flight each lead to one
// RefreshUIAfterWinConditionUpdate call; a new early exit must make it too, and lower flying_ if
// it comes after the increment.
engine::Routine GameplayUI::CoBreakPiece(int id, engine::Vec3 screenPos) {
    engine::Object* made = breakImage ? breakImage(&object()) : nullptr;
    auto* rt = made ? made->Get<engine::ui::RectTransform>() : nullptr;
    if (!rt) {
        if (made) world().Destroy(made);
        if (GameController* game = GameController::Instance()) game->RefreshUIAfterWinConditionUpdate();
        co_return;
    }
    ++flying_;
    engine::Ref<engine::Object> piece(made);
    // A piece taken away before it could fly (its HUD is going) still lands its clear's win check;
    // the board waits for that check before it judges a full board.
    auto lost = [this] {
        --flying_;
        if (GameController* game = GameController::Instance()) game->RefreshUIAfterWinConditionUpdate();
    };
    engine::Vec2 start = ui_place::AnchoredPositionAt(rt, {screenPos.x, screenPos.y});
    rt->SetAnchoredPosition(start);
    co_await engine::NextFrame();
    // The piece may have been destroyed while the routine was suspended, so it is tested after
    // each wait before being used.
    if (!piece) {
        lost();
        co_return;
    }
    GameController* game = GameController::Instance();
    engine::Color color = game ? game->MainColorOf(id) : engine::Color::White();
    // Only the hue comes from the cleared piece; each image keeps its own alpha, so translucent
    // parts stay translucent.
    for (engine::ui::Image* image : piece->GetAllInChildren<engine::ui::Image>(true))
        image->color = color.WithAlpha(image->color.a);
    // Picks left or right with equal chance, so the pieces do not all follow the same curve.
    float side = sides_.Below(2) == 0 ? -1.0f : 1.0f;
    engine::Vec2 bend{start.x + side * FlightUnit, start.y};
    engine::Vec2 rise{bend.x, bend.y + FlightUnit};
    // Without a progress text the flight stops at the rise point, which makes the last leg zero.
    engine::Vec2 end = progressText ? ui_place::AnchoredPositionOf(rt, &progressText->object()) : rise;
    co_await engine::NextFrame();
    if (!piece) {
        lost();
        co_return;
    }
    // The three straight legs between the control points stand in for the curve's length. The
    // first two are one FlightUnit each; if the last is eight, the flight takes 10 / FlightSpeed
    // seconds, so distant pieces fly longer rather than faster.
    float length = (bend - start).Length() + (rise - bend).Length() + (end - rise).Length();
    float seconds = length / (FlightSpeed * FlightUnit);
    engine::Ref<GameplayUI> self(this);
    engine::tween::MoveBezier(piece.get(), {bend.x, bend.y, 0}, {rise.x, rise.y, 0}, {end.x, end.y, 0},
                              seconds, true)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, piece] {
            if (engine::Object* p = piece.get()) p->world().Destroy(p);
            // Lowered before the refresh below, so the game controller no longer finds this piece
            // counted as flying.
            if (GameplayUI* hud = self.get()) --hud->flying_;
            if (GameController* g = GameController::Instance()) g->RefreshUIAfterWinConditionUpdate();
        });
}

// Grants DECOR_MATERIAL equal to what GetRemainGoal reports for the level's first condition, then
// skips the level. A negative result is raised to 0, and a level without conditions grants 0 as
// well.
void GameplayUI::NextLevel() {
    int goal = 0;
    if (levelInformation && !levelInformation->condition.empty())
        goal = GetRemainGoal(levelInformation->condition.front(), 0);
    if (DataControl* store = DataControl::Instance())
        store->AddResource(Constants::Item::DECOR_MATERIAL, std::max(goal, 0), true);
    if (UIController* ui = UIController::Instance()) ui->SkipLevel();
}
