// The in-level HUD: the level title, the targets and their progress, the booster bar, the intro
// and the start sequence that gates play, booster mode, and the flying piece of every cleared group
// whose landing runs the win check.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/time/Routine.h"
#include "shell/IMessageHandle.h"
#include "shell/UICanvas.h"

struct BoosterInfo;
struct LevelInformation;
class BoosterControl;
class BoosterInstructionTab;
class PrePlayAnimation;
class TargetBoard;
namespace engine {
class Object;
namespace ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class GameplayUI : public UICanvas, public IMessageHandle {
  public:
    static constexpr float StartSeconds = 2.5f;
    static constexpr float BarSeconds = 0.2f;
    static constexpr float HeaderIn = 0, HeaderOut = 1000;
    static constexpr float BoosterIn = 330, BoosterOut = -500;
    static constexpr float FlightUnit = 100;   // canvas units per unit of the flight path
    static constexpr float FlightSpeed = 175;  // units a second

    std::function<engine::Object*(engine::Object* parent)> breakImage;  // the flying piece
    // The clear's light pulse: the screen's background behind the board brightens by PulseLight
    // and fades back over PulseSeconds (a second clear restarts it). The background is drawn every
    // frame anyway, so the pulse costs nothing on a full board, where a full-screen overlay would
    // cost the software renderer a blend of every pixel.
    static constexpr float PulseLight = 0.22f;
    static constexpr float PulseSeconds = 0.3f;
    void Pulse();
    // The screen band between the header and the booster bar as they stand in play (screen
    // pixels, y down, with a small margin); false before the bars exist.
    bool PlayBand(float* top, float* bottom) const;

    // The in-level settings open only while the level plays, and never on level 1: the gear shows
    // it, greyed out and faded whenever a press would do nothing.
    engine::ui::Button* settingButton = nullptr;
    bool CanOpenSetting() const;
    void OnFrame() override;
    int pulseCount() const { return pulses_; }
    engine::ui::RectTransform* header = nullptr;
    engine::ui::RectTransform* booster = nullptr;
    engine::ui::Text* progressText = nullptr;  // where the flying pieces land
    engine::ui::Text* levelIngame = nullptr;
    // The booster bar; its set-up refreshes the buttons.
    BoosterControl* boosterControl = nullptr;
    PrePlayAnimation* prePlayAnimation = nullptr;
    BoosterInstructionTab* boosterInstructionTab = nullptr;
    const LevelInformation* levelInformation = nullptr;
    TargetBoard* targetBoard = nullptr;
    engine::Object* devControls = nullptr;  // shown only with --dev

    // When created: subscribes to OnGameEnd, OnUsedBooster and OnResourceChange.
    void Setup() override;
    void Show() override;
    // Every level start.
    void Setup(int id, const LevelInformation* levelInfo);
    void StartGameAnim();
    void SetProgress(int point, int goal);
    // The flying piece of a cleared group of colour `id`, from a screen point (pixels).
    void BreakPiece(engine::Camera* cameraUI, int id, engine::Vec3 screenPos, int score);
    void ShowUIAnimation();
    void HideUIAnimation();
    // Booster mode: the offered stacks and the bars make way for the booster's hint.
    void ShowBoosterInfo(const BoosterInfo& info);
    void ExitBooster();
    void CancelBooster();
    void HideBoosterInfo();
    void ShowSettingInGame();
    // The booster set-up: every booster button shows its state again.
    void RefreshUI();
    // Developer: pays the first target's goal in hammers and opens the win screen.
    void NextLevel();

    void Handle(const Message& message) override;
    void OnDestroy() override;

    bool IsStarting() const { return starting_; }
    int FlyingPieces() const { return flying_; }

  private:
    int pulses_ = 0;
    int pulseTween_ = 0;
    engine::Camera* pulseCamera_ = nullptr;
    engine::Color pulseTop_, pulseBottom_;  // the background at rest
    void EndStartSequence();
    engine::Routine CoBreakPiece(int id, engine::Vec3 screenPos);
    int startTween_ = 0;
    bool starting_ = false;
    int flying_ = 0;
    engine::Xoshiro256 sides_{0x5eed};
};

namespace engine {
class Object;
}
engine::Object* BuildGameplayUI(engine::Object* parent, int sortOrder);
