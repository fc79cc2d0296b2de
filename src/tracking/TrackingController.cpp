#include "tracking/TrackingController.h"

// No analytics receiver is connected yet, so nothing is recorded.
void TrackingController::WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status) {
    (void)task;
    (void)status;
}
