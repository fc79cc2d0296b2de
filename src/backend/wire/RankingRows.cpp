// The conversions of the leaderboard and ranking-event records: rows split at "|", reward ranges.
#include <stdexcept>

#include "backend/services/ServiceText.h"
#include "backend/wire/EventData.h"
#include "backend/wire/EventFinishedData.h"
#include "backend/wire/LeaderboardInfo.h"
#include "backend/wire/LeaderboardItem.h"
#include "backend/wire/RewardTopData.h"
#include "backend/wire/UserData.h"

namespace backend::wire {

namespace {

// Every field, empty ones included ("a||b" has three).
std::vector<std::string> SplitBars(const std::string& row) {
    // The result has one field more than the row has bars, so an empty row gives one empty field,
    // not none.
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t bar = row.find('|', start);
        fields.push_back(row.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) return fields;
        // After a trailing bar, start equals the row's length; find then reports no bar and substr
        // gives the last, empty field instead of throwing.
        start = bar + 1;
    }
}

}  // namespace

// Reads "countryCode|country|userId|userName|avatar|score[|flag]" by position, so a "|" inside a
// name would shift every later field. Fields after the seventh are ignored.
LeaderboardItem LeaderboardItem::FromRow(const std::string& row) {
    std::vector<std::string> f = SplitBars(row);
    if (f.size() < 6)
        throw std::invalid_argument("a leaderboard row needs 6 fields, not " + std::to_string(f.size()) +
                                    ": " + row);
    LeaderboardItem item;
    item.countryCode = f[0];
    item.country = f[1];
    item.userId = f[2];
    item.userName = f[3];
    item.avatar = f[4];
    item.score = services::ParseInteger(f[5], true).value_or(0);
    // Only the exact text "0" in the seventh field marks the player's own row; a six-field row or
    // any other text there gives false. UserData::FromRow follows a different rule.
    item.isSelf = f.size() >= 7 && f[6] == "0";
    return item;
}

UserData UserData::FromRow(const std::string& row) {
    std::vector<std::string> f = SplitBars(row);
    if (f.size() < 4)
        throw std::invalid_argument("a ranking row needs 4 fields, not " + std::to_string(f.size()) + ": " +
                                    row);
    UserData data;
    data.userId = f[0];
    data.userName = f[1];
    data.avatar = f[2];
    data.score = services::ParseInt(f[3], true).value_or(0);
    // The mere presence of a fifth field counts, even an empty one: "u1|n|a|50" gives false,
    // "u1|n|a|50|" gives true.
    data.isSelf = f.size() > 4;
    return data;
}

// Rows keep their order. A single row of fewer than six fields throws out of FromRow, so the
// caller gets no partial leaderboard.
LeaderboardInfo LeaderboardInfo::From(const LeaderboardInfoRaw& raw) {
    LeaderboardInfo info;
    info.username = raw.username;
    info.avatar = raw.avatar;
    info.score = raw.score;
    info.rank = raw.rank;
    info.limit = raw.limit;
    info.leaderboard.reserve(raw.leaderboard.size());
    for (const std::string& row : raw.leaderboard) info.leaderboard.push_back(LeaderboardItem::FromRow(row));
    return info;
}

// Splits at the first bar: "4|10" gives fromTop 4 and toTop 10. Nothing checks that the first rank
// is the lower one.
RewardTopData RewardTopData::From(const RewardTopRawData& raw) {
    std::size_t bar = raw.topRange.find('|');
    if (bar == std::string::npos) throw std::invalid_argument("a reward range needs \"|\": " + raw.topRange);
    RewardTopData data;
    data.fromTop = services::ParseInt(raw.topRange.substr(0, bar), true).value_or(0);
    data.toTop = services::ParseInt(raw.topRange.substr(bar + 1), true).value_or(0);
    data.reward = raw.reward;
    return data;
}

EventData EventData::From(const EventRawData& raw) {
    EventData data;
    data.id = raw.id;
    data.scoreType = raw.scoreType;
    data.triggerPoint = raw.triggerPoint;
    data.eventType = raw.eventType;
    data.endTime = raw.endTime;
    data.endClaimTime = raw.endClaimTime;
    data.milestones = raw.milestones;
    // A range without a bar throws here and abandons the whole event.
    for (const RewardTopRawData& r : raw.rewards) data.rewards.push_back(RewardTopData::From(r));
    return data;
}

// Takes the same raw record as EventFinishedData::From, but reads its player rows in the six-field
// leaderboard layout and copies rank, leaving top and milestones behind.
SeasonFinishedData SeasonFinishedData::From(const EventFinishedRawData& raw) {
    SeasonFinishedData data;
    data.id = raw.id;
    data.rank = raw.rank;
    data.reward = raw.reward;
    for (const std::string& row : raw.topPlayerRawDatas)
        data.topPlayerDatas.push_back(LeaderboardItem::FromRow(row));
    return data;
}

// Reads the player rows in the four-field layout of UserData, so a raw record must go to the
// conversion that fits its event. Here top and milestones are copied and rank is not.
EventFinishedData EventFinishedData::From(const EventFinishedRawData& raw) {
    EventFinishedData data;
    data.id = raw.id;
    data.top = raw.top;
    data.reward = raw.reward;
    data.milestones = raw.milestones;
    for (const std::string& row : raw.topPlayerRawDatas)
        data.topPlayerDatas.push_back(UserData::FromRow(row));
    return data;
}

}  // namespace backend::wire
