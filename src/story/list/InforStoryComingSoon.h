// The chapter list's last entry: more rooms to come. Its pictures are greyed; tapping it closes the
// list.
#pragma once

#include "story/list/InforStoryPopupBase.h"

namespace engine::ui {
class Image;
}

class InforStoryComingSoon : public InforStoryPopupBase {
  public:
    float greyAmount = 0.6f;
    std::vector<engine::ui::Image*> pictures;
    void Grey();
};
