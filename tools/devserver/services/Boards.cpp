/*
 * Keeps one row per board and player, and works out ranks when they are read instead of storing
 * them. SubmitBest and SetScore write the rows together with a copy of the player's country, which
 * the country filter of Find and Page uses. Page numbers the sorted rows while Find counts the
 * rows ahead of one player, so both must follow the same order. Both take the display fields from
 * Profile, and the two row functions turn an Entry into text. CreateTables has to run before the
 * functions that read or write scores.
 */
#include "devserver/services/Boards.h"

#include <map>

#include "devserver/services/UserProfile.h"

namespace devserver::boards {

namespace {

// The ranking order, in SQL: every board query sorts the same way.
constexpr const char* kOrder = "score DESC, reached_at ASC, user_id ASC";

// Upper-cases the property and accepts it only at exactly two bytes: "vn" gives "VN", while an
// unset value or "USA" gives "ZZ".
std::string CountryOf(sqlite3* db, const std::string& userId) {
    std::string code = PropertyText(db, userId, "country").value_or("");
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char may hold.
    for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return code.size() == 2 ? code : "ZZ";
}

}  // namespace

const std::vector<std::string>& SeedCountries() {
    static const std::vector<std::string> codes = {"VN", "US", "GB", "FR", "DE",
                                                   "JP", "BR", "IN", "KR", "ES"};
    return codes;
}

// Expects upper case, as CountryOf produces. "ZZ" is not in the map and so reads "Unknown".
std::string CountryName(const std::string& code) {
    static const std::map<std::string, std::string> names = {
        {"VN", "Vietnam"},     {"US", "United States"}, {"GB", "United Kingdom"}, {"FR", "France"},
        {"DE", "Germany"},     {"JP", "Japan"},         {"BR", "Brazil"},         {"IN", "India"},
        {"KR", "South Korea"}, {"ES", "Spain"},         {"IT", "Italy"},          {"CA", "Canada"}};
    auto it = names.find(code);
    return it == names.end() ? "Unknown" : it->second;
}

// The primary key is what the ON CONFLICT clause in SetScore relies on. The index has the columns
// of kOrder in the same order and directions, so keep the two in step.
void CreateTables(Database& db) {
    db.ExecScript(R"sql(
        CREATE TABLE IF NOT EXISTS board_scores (
            board TEXT NOT NULL,
            user_id TEXT NOT NULL,
            score INTEGER NOT NULL,
            reached_at INTEGER NOT NULL,
            country TEXT NOT NULL DEFAULT 'ZZ',
            PRIMARY KEY (board, user_id));
        CREATE INDEX IF NOT EXISTS board_scores_rank ON board_scores (board, score DESC, reached_at, user_id);
    )sql");
}

// Overwrites unconditionally, even with a lower score, and replaces the reached time and the
// country copy too.
void SetScore(sqlite3* db, const std::string& board, const std::string& userId, int64_t score,
              int64_t reachedTicks) {
    Statement set(
        db,
        "INSERT INTO board_scores (board, user_id, score, reached_at, country) VALUES (?1, ?2, ?3, ?4, ?5) "
        "ON CONFLICT (board, user_id) DO UPDATE SET score = ?3, reached_at = ?4, country = ?5");
    set.Bind(1, board)
        .Bind(2, userId)
        .Bind(3, score)
        .Bind(4, reachedTicks)
        .Bind(5, CountryOf(db, userId))
        .Run();
}

void SubmitBest(sqlite3* db, const std::string& board, const std::string& userId, int64_t score,
                int64_t nowTicks) {
    Statement find(db, "SELECT score FROM board_scores WHERE board = ?1 AND user_id = ?2");
    find.Bind(1, board).Bind(2, userId);
    // An equal score does not count as better: with 500 stored, another 500 keeps the earlier
    // reached_at and so the place among ties. With no row yet, Step is false and the first score
    // is stored whatever its value.
    if (find.Step() && find.Int(0) >= score) {
        // The country may have changed since.
        Statement country(db, "UPDATE board_scores SET country = ?3 WHERE board = ?1 AND user_id = ?2");
        country.Bind(1, board).Bind(2, userId).Bind(3, CountryOf(db, userId)).Run();
        return;
    }
    SetScore(db, board, userId, score, nowTicks);
}

// Leaves score and rank at 0 for the caller to fill in.
Entry Profile(sqlite3* db, const std::string& userId) {
    Entry e;
    e.userId = userId;
    e.name = PropertyText(db, userId, "name").value_or("Player " + userId);
    e.avatar = PropertyText(db, userId, "avatar").value_or("");
    e.countryCode = CountryOf(db, userId);
    e.country = CountryName(e.countryCode);
    return e;
}

std::optional<Entry> Find(sqlite3* db, const std::string& board, const std::string& userId,
                          const std::string& countryCode) {
    Statement mine(db, "SELECT score, reached_at FROM board_scores WHERE board = ?1 AND user_id = ?2");
    mine.Bind(1, board).Bind(2, userId);
    if (!mine.Step()) return std::nullopt;
    int64_t score = mine.Int(0), reached = mine.Int(1);
    // Counts the rows strictly ahead, spelling out kOrder as a condition; a change to one needs
    // the same change in the other. With 900, 700 reached at tick 20 and 700 reached at tick 30,
    // the last has two rows ahead and gets rank 3. An empty country code switches the filter off.
    Statement ahead(
        db,
        "SELECT COUNT(*) FROM board_scores WHERE board = ?1 AND (?5 = '' OR country = ?5) AND "
        "(score > ?2 OR (score = ?2 AND (reached_at < ?3 OR (reached_at = ?3 AND user_id < ?4))))");
    ahead.Bind(1, board).Bind(2, score).Bind(3, reached).Bind(4, userId).Bind(5, countryCode);
    // COUNT(*) yields a row even when nothing matches, so the result of Step needs no check.
    ahead.Step();
    Entry e = Profile(db, userId);
    e.score = score;
    e.rank = ahead.Int(0) + 1;
    return e;
}

std::vector<Entry> Page(sqlite3* db, const std::string& board, int64_t offset, int64_t limit,
                        const std::string& countryCode) {
    std::vector<Entry> out;
    std::string sql =
        std::string(
            "SELECT user_id, score FROM board_scores WHERE board = ?1 AND (?4 = '' OR country = ?4) "
            "ORDER BY ") +
        kOrder + " LIMIT ?2 OFFSET ?3";
    Statement page(db, sql.c_str());
    page.Bind(1, board).Bind(2, limit).Bind(3, offset).Bind(4, countryCode);
    // Ranks continue from the offset: with offset 20 the first row gets rank 21. Tied scores still
    // get different ranks, since the user id settles the order.
    int64_t rank = offset;
    while (page.Step()) {
        Entry e = Profile(db, page.Text(0));
        e.score = page.Int(1);
        e.rank = ++rank;
        out.push_back(std::move(e));
    }
    return out;
}

// The own-row mark is the reverse of RankingRow's: "0" means self here, while there a trailing "1"
// does.
std::string LeaderboardRow(const Entry& e, const std::string& selfId) {
    return e.countryCode + "|" + e.country + "|" + e.userId + "|" + e.name + "|" + e.avatar + "|" +
           std::to_string(e.score) + "|" + (e.userId == selfId ? "0" : "1");
}

std::string RankingRow(const Entry& e, const std::string& selfId) {
    return e.userId + "|" + e.name + "|" + e.avatar + "|" + std::to_string(e.score) +
           (e.userId == selfId ? "|1" : "");
}

}  // namespace devserver::boards
