// A live balance: shows the store's amount of one resource and refreshes when, and only when, that
// resource changes.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "shell/IMessageHandle.h"

namespace engine::ui {
class Text;
}

class ResourceText : public engine::Component, public IMessageHandle {
  public:
    std::string resourceKey;           // a store key such as "c_1"
    engine::ui::Text* text = nullptr;  // the text on this object, taken when created

    void Refresh();
    // How often the label was rewritten (tests and the UI dump read it).
    int refreshCount() const { return refreshCount_; }

    void OnCreate() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;

  private:
    int refreshCount_ = 0;
};
