// A chapter's intro cut-scene: the room as the player finds it, its name and a line about it. A tap
// (or 5 s) ends it; it calls its completion once however it ends.
#pragma once

#include <functional>

#include "engine/input/Pointer.h"
#include "shell/UICanvas.h"
#include "story/data/IDScene.h"

class StoryRoomArt;
namespace engine::ui {
class Text;
}

class StoryIntroPopup : public Popup, public engine::PointerHandler {
  public:
    static constexpr float Seconds = 5.0f;
    StoryRoomArt* picture = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Text* line = nullptr;

    void Setup(IDScene chapter, std::function<void()> onComplete);
    void Show() override;
    void Hide() override;
    void OnClick(const engine::PointerEvent& e) override;

  private:
    engine::Routine CoTimeout();
    std::function<void()> onComplete_;
};

namespace engine {
class Object;
}
engine::Object* BuildStoryIntroPopup(engine::Object* parent, int sortOrder);
