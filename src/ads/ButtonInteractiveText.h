// A short floating message over the screen ("no video right now"): Play shows the text, then over
// one second it rises 75 units and fades out. Lives on a Text object; runs on real time so it also
// plays while the game is paused.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine::ui {
class Text;
}

class ButtonInteractiveText : public engine::Component {
  public:
    static constexpr float kRise = 75;
    static constexpr float kSeconds = 1;

    std::string showText;

    void Play();
    // Times Play ran (the ads dump shows it).
    int playCount() const { return playCount_; }

    void OnCreate() override;

  private:
    engine::ui::Text* text_ = nullptr;
    int moveTween_ = 0;
    int fadeTween_ = 0;
    int playCount_ = 0;
};
