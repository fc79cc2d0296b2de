// The level intro: the level's name and each target with its goal, shown over the board while the
// start sequence runs. Its animator's last frame ends it (DoneAnimation).
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/present/Animator.h"

struct LevelInformation;
namespace engine::ui {
class CanvasGroup;
class Image;
class Text;
}  // namespace engine::ui

class PrePlayAnimation : public engine::Component {
  public:
    static constexpr const char* IntroState = "Intro";

    engine::ui::Text* levelText = nullptr;
    std::vector<engine::ui::Image*> icon;
    std::vector<engine::ui::Text*> targetText;
    engine::ui::CanvasGroup* preboard = nullptr;
    engine::Animator* preAnimator = nullptr;

    void Setup(const LevelInformation* info);
    // Hides the intro and rewinds its animation.
    void DoneAnimation();

    void OnCreate() override;
};
