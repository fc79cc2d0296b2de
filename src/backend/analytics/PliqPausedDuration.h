// A stopwatch table that also counts the time of full-screen interruptions (an ad covering the
// app). The seconds counter does not run while the app is in the background, so time spent there
// because of an announced interruption is measured on the local clock and added to what the table
// reports next; other background time is not.
#pragma once

#include <string>

#include "backend/analytics/PliqDuration.h"
#include "engine/time/DateTime.h"

namespace backend {

class PliqPausedDuration : public PliqDuration<std::string> {
  public:
    using PliqDuration<std::string>::PliqDuration;

    bool isApplicationPaused = false;
    bool isMarkApplicationPause = false;  // announced, its background phase not started yet
    engine::DateTime timeStartPause = NoPause();
    int totalPauseTime = 0;  // seconds not yet folded into a reported duration

    static engine::DateTime NoPause() { return engine::DateTime(1970, 1, 1); }

    void OnAppPause(bool pause) override;
    virtual engine::DateTime GetCurrentTime() const;
    void BeginInterruption();
    void EndInterruption();
    void ResetInterruptions();

  protected:
    void FoldPause();
};

}  // namespace backend
