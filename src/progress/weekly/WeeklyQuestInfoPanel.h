// The weekly quests' information panel: how tasks, stars, chests and the daily renewal work. A new
// copy each time the popup's info button is pressed; it closes with its button or the back key.
#pragma once

#include "shell/UICanvas.h"

namespace engine {
class Object;
}

class WeeklyQuestInfoPanel : public Popup {
  public:
    void Close() {
        if (!IsHiding()) Hide();
    }
};

engine::Object* BuildWeeklyQuestInfoPanel(engine::Object* parent, int sortOrder);
