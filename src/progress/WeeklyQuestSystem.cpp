/*
 * Passes quest progress on to the player store and drops it without one.
 */
#include "progress/WeeklyQuestSystem.h"

#include "progress/DataControl.h"

void WeeklyQuestSystem::AddIntoProgress(WeeklyTarget target, int num, int additionInfo) {
    (void)additionInfo;
    if (DataControl* store = DataControl::Instance()) store->AddWeeklyTaskProgress(target, num);
}
