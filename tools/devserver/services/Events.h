// Time-limited events with rewards by rank: seasons (their own leaderboard) and ranking events
// (timeline, rankingType 1, chosen by the player's rating; progress, rankingType 2, chosen by a
// trigger point). An event runs until `endTime`; from then until `endClaimTime` the players who
// took part can claim the reward of their final rank, once. Times are tick counts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Clock.h"
#include "devserver/Database.h"
#include "devserver/Http.h"

namespace devserver::events {

using Json = nlohmann::ordered_json;

inline constexpr int kSeason = 0;  // the `kind` of a season; ranking events use their rankingType

struct Event {
    std::string id;
    int kind = kSeason;
    std::string scoreType;
    int64_t eventType = 0;
    int64_t endTime = 0;
    int64_t endClaimTime = 0;
    std::string milestones;
    Json rewards = Json::array();  // [{"topRange": "1|3", "reward": "..."}]
    std::string triggerPoint;
    std::optional<double> ratingMin, ratingMax;

    std::string Board() const { return kind == kSeason ? id : "rank:" + id; }
    // The reward text of a final rank, or nullopt when no range holds it.
    std::optional<std::string> RewardFor(int64_t rank) const;
    // As the server lists it (season events without milestones and trigger point).
    Json ToJson() const;
};

void CreateTables(Database& db);
// From a seeding file's object; 400 naming the member that is wrong. `kind` kSeason for "season
// add"; for "event add" the object's rankingType.
Event FromSeedJson(const Json& object, bool season, const Clock& clock);
void Store(sqlite3* db, const Event& e);
std::optional<Event> Load(sqlite3* db, int kind, const std::string& id);
std::vector<Event> All(sqlite3* db, int kind);

// Claims: true when recorded, false when this player had claimed already.
bool Claim(sqlite3* db, const Event& e, const std::string& userId, int64_t rank, const std::string& reward,
           const std::string& at);
bool Claimed(sqlite3* db, const Event& e, const std::string& userId);

// The claim of the player's reward: 404 for an unknown event or one the player had no part in, 409
// before its end, for a rank without reward or a second claim, 410 after the claim time. "1".
void ClaimRoute(Call& call, int kind, const std::string& eventId);

// The seeding commands' "FILE.json": one object or an array of them.
int AddFromFile(ServerState& state, const std::vector<std::string>& args, std::ostream& out, bool season);

}  // namespace devserver::events
