// What every repair item has: its index in the chapter (the index into StoryData's lists).
#pragma once

#include "story/repair/StoryComponent.h"

class BaseRepair : public StoryComponent {
  public:
    int indexItem = 0;
};
