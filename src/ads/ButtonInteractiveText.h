// A short floating message over the screen ("no video right now"): Play shows the text, then over
// one second it rises 75 units and fades out. Lives on a Text object, or on a backing plate (an
// Image) whose child is the text, the plate fading with it; runs on real time so it also plays
// while the game is paused.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Object;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class ButtonInteractiveText : public engine::Component {
  public:
    static constexpr float kRise = 75;
    static constexpr float kSeconds = 1;
    static constexpr float kBackingAlpha = 0.82f;

    std::string showText;

    void Play();
    // Times Play ran (the ads dump shows it).
    int playCount() const { return playCount_; }
    // Whether the text is still showing (it has not faded out yet).
    bool IsShowing() const;

    void OnCreate() override;

  private:
    engine::ui::Text* text_ = nullptr;
    engine::ui::Image* backing_ = nullptr;
    int moveTween_ = 0;
    int fadeTween_ = 0;
    int backingTween_ = 0;
    int playCount_ = 0;
};

// A notice on a dark rounded plate, so it reads over any screen: the plate of `size` under
// `parent`, the text (bold, outlined) filling it. Starts hidden; Play shows it.
ButtonInteractiveText* MakeFloatingNotice(engine::Object* parent, const std::string& name,
                                          const std::string& text, engine::Vec2 size);
