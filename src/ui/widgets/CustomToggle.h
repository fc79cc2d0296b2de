// A two-state switch drawn with one of two procedural sprites (icon names): isOn starts true and
// Toggle flips it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine::ui {
class Image;
}

class CustomToggle : public engine::Component {
  public:
    bool isOn = true;
    std::string onSprite;
    std::string offSprite;
    engine::ui::Image* image = nullptr;  // the image on this object when unset
    engine::Vec2 nativeSize{0, 0};       // the sprites' size; (0, 0) keeps the image's size

    virtual void Toggle();
    // Shows the sprite for the current state.
    void ShowState();

    void OnCreate() override;
};
