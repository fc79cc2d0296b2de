// Weekly tasks. Game code everywhere reports progress by target through AddIntoProgress.
#pragma once

#include "progress/weekly/WeeklyTask.h"

class WeeklyQuestSystem {
  public:
    // Adds `num` to every task of `target` in the stored set (nothing when there is none).
    // `additionInfo` carries a detail some callers have, such as the colour id of cleared pieces;
    // no task uses it.
    static void AddIntoProgress(WeeklyTarget target, int num, int additionInfo);
};
