#include "tracking/TrackingController.h"

// No analytics receiver is connected yet, so nothing is recorded.
void TrackingController::WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status) {
    (void)task;
    (void)status;
}

void TrackingController::LevelStart() {}
void TrackingController::LevelEnd(bool) {}
void TrackingController::ReceiveResourceLog(const ItemValue&, const std::string&, const std::string&) {}
void TrackingController::SpendResourceLog(const ItemValue&, const std::string&, const std::string&) {}
void TrackingController::FunnelStart(const std::string&) {}
void TrackingController::Funnel(const std::string&, int, const std::string&) {}
void TrackingController::AdjustTrackEvent(const std::string&, int) {}
