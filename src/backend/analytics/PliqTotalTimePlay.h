// All the time the player has spent in the game, across sessions and restarts (saved), with the
// announced interruptions folded in.
#pragma once

#include <string>

#include "backend/analytics/PliqPausedDuration.h"

namespace backend {

class PliqTotalTimePlay : public PliqPausedDuration {
  public:
    static constexpr const char* kKey = "time_play_no_pause";

    static PliqTotalTimePlay& Instance();

    void OnLoadGame() override;
    int GetDuration(const std::string& key) override;
    int GetTotalTimePlay() { return GetDuration(kKey); }
    int GetCurrentTotalTimePlay() { return GetDuration(kKey); }

  private:
    PliqTotalTimePlay() : PliqPausedDuration("PliqTotalTimePlay", PliqDurationMode::SingleKey, true) {}
};

}  // namespace backend
