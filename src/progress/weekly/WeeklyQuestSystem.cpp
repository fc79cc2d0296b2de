#include "progress/weekly/WeeklyQuestSystem.h"

#include "progress/store/DataControl.h"

void WeeklyQuestSystem::AddIntoProgress(WeeklyTarget target, int num, int additionInfo) {
    (void)additionInfo;
    if (DataControl* store = DataControl::Instance()) store->AddWeeklyTaskProgress(target, num);
}
