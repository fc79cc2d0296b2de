// What every entry of the chapter list has: its chapter index, its rectangle and the list's two
// events (the entry's start closes the list through comleteHelp, then loads the new chapter through
// loadNewStory).
#pragma once

#include <functional>

#include "story/repair/StoryComponent.h"

namespace engine::ui {
class RectTransform;
}

class InforStoryPopupBase : public StoryComponent {
  public:
    int id = 0;
    engine::ui::RectTransform* rectTransform = nullptr;
    std::function<void()> comleteHelp;
    std::function<void()> loadNewStory;
    bool doneComplete = false;
};
