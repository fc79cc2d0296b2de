// The length of the current play session: runs from the client's first frame (or the last return
// to the foreground while logged in) until the session-time log reads it. Not saved.
#pragma once

#include "backend/analytics/PliqPausedDuration.h"

namespace backend {

class PliqSessionTime : public PliqPausedDuration {
  public:
    static constexpr const char* kKey = "session_time";
    static constexpr const char* kFirstSessionPref = "is_first_session_time";

    static PliqSessionTime& Instance();

    void OnLoadGame() override;
    void StartSession() { Start(kKey); }
    void Restart();
    // The session's seconds plus the interruptions not yet reported; the clock stops until the next
    // Start or Restart.
    int GetDuration();
    using PliqPausedDuration::GetDuration;
    // True once per installation.
    static bool IsFirstSessionTime();

  private:
    PliqSessionTime() : PliqPausedDuration("PliqSessionTime", PliqDurationMode::SingleKey, false) {}
};

}  // namespace backend
