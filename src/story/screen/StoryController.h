// The story's coordinator on the home screen: enters repair mode by itself when the player comes
// home with hammers to spend, and leaves it (opening the chapter list once the chapter is done).
#pragma once

#include "story/repair/StoryComponent.h"

class StoryScreen;
class ButtonPlayStory;

class StoryController : public StoryComponent {
  public:
    static StoryController* Instance() { return instance; }
    StoryScreen* screen = nullptr;
    ButtonPlayStory* storyButton = nullptr;

    // Prepares the story button and presses it.
    void OnStartStoryMode();
    // Leaves repair mode; the chapter list opens when every item is finished.
    void OnBackHome();
    bool IsInStoryMode() const;

    void OnCreate() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void OnStart() override;

  private:
    engine::Routine CoEnter();
    static inline StoryController* instance = nullptr;
};
