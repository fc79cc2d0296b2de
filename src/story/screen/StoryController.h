// The story's coordinator on the home screen: enters repair mode by itself when the player comes
// home with hammers to spend, and leaves it (opening the chapter list once the chapter is done).
#pragma once

#include "shell/Singleton.h"
#include "story/repair/StoryComponent.h"

class StoryScreen;
class ButtonPlayStory;

class StoryController : public Singleton<StoryController, StoryComponent> {
  public:
    StoryScreen* screen = nullptr;
    ButtonPlayStory* storyButton = nullptr;

    // Prepares the story button and presses it.
    void OnStartStoryMode();
    // Leaves repair mode; the chapter list opens when every item is finished.
    void OnBackHome();
    bool IsInStoryMode() const;

    void OnStart() override;

  private:
    engine::Routine CoEnter();
};
