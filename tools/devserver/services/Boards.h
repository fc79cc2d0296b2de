// Score boards the leaderboard, season and ranking-event groups share: one table of best scores by
// board ("global", a season's id, "rank:" and a ranking event's id), ranked the same way every
// time: higher score first, then whoever reached that score first, then the lower user id.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devserver/Database.h"

namespace devserver::boards {

struct Entry {
    std::string userId;
    int64_t score = 0;
    int64_t rank = 0;  // from 1
    std::string name, avatar, countryCode, country;
};

// Creates the tables.
void CreateTables(Database& db);
// Keeps the better of the stored and the new score (reached now, in ticks).
void SubmitBest(sqlite3* db, const std::string& board, const std::string& userId, int64_t score,
                int64_t nowTicks);
// Sets the score whatever it was (seeding).
void SetScore(sqlite3* db, const std::string& board, const std::string& userId, int64_t score,
              int64_t reachedTicks);
// The player's entry, or nullopt when the player has no score on the board. `countryCode` limits
// the ranking to the players of that country.
std::optional<Entry> Find(sqlite3* db, const std::string& board, const std::string& userId,
                          const std::string& countryCode = "");
// Entries [offset, offset + limit) of the ranking.
std::vector<Entry> Page(sqlite3* db, const std::string& board, int64_t offset, int64_t limit,
                        const std::string& countryCode = "");
// Name, avatar and country of a player from the user properties ("Player u000001", "", "ZZ",
// "Unknown" when unset).
Entry Profile(sqlite3* db, const std::string& userId);

// "CC|Country|userId|name|avatar|score|S": S "0" on the player's own row, "1" on the others.
std::string LeaderboardRow(const Entry& e, const std::string& selfId);
// "userId|name|avatar|score", with "|1" added on the player's own row.
std::string RankingRow(const Entry& e, const std::string& selfId);
// The country name of a two-letter code ("Unknown" for codes it does not know).
std::string CountryName(const std::string& code);
// The codes the seeding draws from.
const std::vector<std::string>& SeedCountries();

}  // namespace devserver::boards
