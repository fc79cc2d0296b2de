// The app-update popup shown before the first screen when the backend offers an update. Optional:
// the update button opens the store link and then shows the close button, which lets the game go
// on. Forced: only the update button; the game does not go on.
#pragma once

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shell/UICanvas.h"

class PliqUpdate : public Popup {
  public:
    using Popup::Setup;
    engine::ui::Button* updateBtn = nullptr;
    engine::ui::Button* closeBtn = nullptr;
    engine::ui::Text* messageText = nullptr;

    // Optional update: `update` runs on the update button (then the close button shows), `close` on
    // the close button (then the popup hides).
    void Setup(std::function<void()> update, std::function<void()> close);
    // Forced update: the close button stays hidden.
    void Setup(std::function<void()> update);
    void SetMessage(const std::string& message);
    bool IsForced() const { return forced_; }

    // Until the player has pressed update the only way on is the update button.
    engine::ui::Button* CloseControl() override;

    void PressUpdate();
    void PressClose();

  private:
    std::function<void()> update_, close_;
    bool forced_ = false;
};

namespace engine {
class Object;
}
// The popup's template: the common frame, a message, an update button and a close button below it.
engine::Object* BuildPliqUpdate(engine::Object* parent, int sortOrder);
