// The decoration tutorial's explanation panel. Closing it records the first-time funnel's
// decoration step.
#pragma once

#include "engine/present/Animator.h"
#include "shell/UICanvas.h"

class InfoPanel : public Popup {
  public:
    engine::Animator* animator = nullptr;

    void Show() override;
    void Hide() override;
};

namespace engine {
class Object;
}
engine::Object* BuildInfoPanel(engine::Object* parent, int sortOrder);
