// The game's reports of what the player does, fanned out to the analytics receivers.
#pragma once

#include "progress/WeeklyTask.h"
#include "tracking/TaskQuestStatus.h"

class TrackingController {
  public:
    // A weekly task started (a new set was drawn) or reached its target.
    static void WeeklyTaskTracking(const WeeklyTask& task, TaskQuestStatus status);
};
