// The splash screen's loading dots and label, and its way on when the store has not led the player
// off the splash screen first.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SplashControl : public engine::Component {
  public:
    float timeLoad = 1.0f;
    std::vector<engine::ui::Image*> dot;
    engine::ui::Text* text = nullptr;

    void OnStart() override;

  private:
    engine::Routine Dots();
    engine::Routine Label();
};

// The overlay shown while a scene change runs.
class LoadingSceneController : public engine::Component {
  public:
    std::vector<engine::ui::Image*> dot;  // four
    engine::ui::Text* text = nullptr;

    void OnStart() override;
    void UpdateProgress(float progress);
    void ShowDots(int amount);

  private:
    engine::Routine Label();
};
