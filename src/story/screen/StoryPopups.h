// The story screen's popups: not enough hammers (its Play button only raises its continue event),
// the chapter's win popup (its close raises its close event, which the story screen wires to the
// chapter chest) and the reward animation on it.
#pragma once

#include "engine/core/Listeners.h"
#include "engine/present/Animator.h"
#include "shell/UICanvas.h"
#include "story/data/IDScene.h"
#include "story/repair/StoryComponent.h"

namespace engine::ui {
class Text;
}
class StoryRoomArt;

class NotEnoughHammersPopup : public Popup {
  public:
    engine::Listeners<> continueEvent;
    void OnContinue();
};

class WinStoryPopup : public Popup {
  public:
    StoryRoomArt* picture = nullptr;
    engine::ui::Text* chapterText = nullptr;
    engine::ui::Text* caption = nullptr;
    engine::Listeners<> closeEvent;

    void Setup(int chapterIndex, IDScene id);
    void Hide() override;
};

// On the win popup: once every item is finished and no chest was paid in the chapter, shows its
// animation and marks the gold chest as paid.
class DisplayAnimRewardWinStory : public StoryComponent {
  public:
    engine::Animator* animator = nullptr;
    void OnEnable() override;
    bool shown() const { return shown_; }

  private:
    engine::Routine CoShow();
    bool shown_ = false;
};

namespace engine {
class Object;
}
engine::Object* BuildNotEnoughHammersPopup(engine::Object* parent, int sortOrder);
engine::Object* BuildWinStoryPopup(engine::Object* parent, int sortOrder);
