// The level's targets at the top of the HUD: an icon with the amount still missing for each target
// that is not the score, and the score's progress bar. Set up when the start sequence begins,
// revealed when it ends.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "puzzle/levels/LevelData.h"

struct LevelInformation;
class ProgressSlider;
namespace engine {
class Object;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

class TargetBoard : public engine::Component {
  public:
    static constexpr float BarWidth = 354;
    static constexpr float BarHeight = 40;

    std::vector<engine::ui::Image*> targetIcon;  // slots for the targets that are not the score, in order
    std::vector<engine::ui::Text*> targetText;   // one per icon slot: the amount still missing
    engine::Object* progressIcon = nullptr;
    engine::ui::RectTransform* progressBar = nullptr;  // grows in when revealed
    engine::ui::Text* progressBarText = nullptr;
    ProgressSlider* progress = nullptr;     // the score bar
    engine::Object* progressRow = nullptr;  // icon and bar; centred when the score is the only target

    void SetupBoardTarget(const LevelInformation* info);
    void ShowInfo();
    void SetProgress(int point, int goal);
    // The non-score targets' amounts from the live progress (never below 0).
    void RefreshTargets(const std::vector<std::pair<WinCondition, int>>& progress);

    int RevealedIcons() const { return revealed_; }

  private:
    engine::Routine CoShowInfo();
    std::vector<WinCondition> conditions_;
    bool hasScore_ = false;
    int revealed_ = 0;
};
