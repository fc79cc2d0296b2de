// A finished event the player took part in: the player's final rank (`rank` for seasons, `top` for
// ranking events), the reward text, and the top players' rows (leaderboard rows for seasons,
// ranking rows for timeline and progress events).
#pragma once

#include <string>
#include <vector>

#include "backend/wire/LeaderboardItem.h"
#include "backend/wire/UserData.h"

namespace backend::wire {

struct EventFinishedRawData {
    static constexpr const char* kTypeName = "backend::wire::EventFinishedRawData";

    std::string id;
    int rank = 0;
    int top = 0;
    std::string reward;
    std::string milestones;
    std::vector<std::string> topPlayerRawDatas;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("rank", s.rank);
        v("top", s.top);
        v("reward", s.reward);
        v("milestones", s.milestones);
        v("topPlayerRawDatas", s.topPlayerRawDatas);
    }
};

// A finished season.
struct SeasonFinishedData {
    std::string id;
    int rank = 0;
    std::string reward;
    std::vector<LeaderboardItem> topPlayerDatas;

    static SeasonFinishedData From(const EventFinishedRawData& raw);
};

// A finished timeline or progress event.
struct EventFinishedData {
    std::string id;
    int top = 0;
    std::string reward;
    std::string milestones;
    std::vector<UserData> topPlayerDatas;

    static EventFinishedData From(const EventFinishedRawData& raw);
};

}  // namespace backend::wire
