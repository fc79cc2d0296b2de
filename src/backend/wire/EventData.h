// A season or ranking event as the server lists it (plain JSON, missing members "" or empty) and as
// the game gets it (reward ranges converted). Season events carry no `triggerPoint` or `milestones`;
// only progress events have a `triggerPoint`. The times, types and texts are the server's and the
// game's: the client passes them through.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "backend/wire/RewardTopData.h"

namespace backend::wire {

struct EventRawData {
    static constexpr const char* kTypeName = "backend::wire::EventRawData";

    std::string id;
    std::string scoreType;
    std::string triggerPoint;
    int eventType = 0;
    std::int64_t endTime = 0;
    std::int64_t endClaimTime = 0;
    std::string milestones;
    std::vector<RewardTopRawData> rewards;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("scoreType", s.scoreType);
        v("triggerPoint", s.triggerPoint);
        v("eventType", s.eventType);
        v("endTime", s.endTime);
        v("endClaimTime", s.endClaimTime);
        v("milestones", s.milestones);
        v("rewards", s.rewards);
    }
};

struct EventData {
    std::string id;
    std::string scoreType;
    std::string triggerPoint;
    int eventType = 0;
    std::int64_t endTime = 0;
    std::int64_t endClaimTime = 0;
    std::string milestones;
    std::vector<RewardTopData> rewards;

    static EventData From(const EventRawData& raw);
};

}  // namespace backend::wire
