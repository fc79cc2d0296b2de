// Reads what the local backend server stored (its SQLite database), read-only, while it runs or after.
//
//   testing_support::DevServerDb db(server.DbPath());
//   auto rows = db.Rows("SELECT path, status FROM requests ORDER BY id");
//   EXPECT_EQ(rows[0]["path"], "/api/config");
//
// Values come back as text (a blob as its bytes); NULL is std::nullopt.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

class DevServerDb {
  public:
    using Row = std::map<std::string, std::optional<std::string>>;

    explicit DevServerDb(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
        sqlite3_busy_timeout(db_, 5000);
    }
    ~DevServerDb() { sqlite3_close(db_); }
    DevServerDb(const DevServerDb&) = delete;
    DevServerDb& operator=(const DevServerDb&) = delete;

    // `sql` is the test's own text; `params` bind to ?1, ?2, ...
    std::vector<Row> Rows(const std::string& sql, const std::vector<std::string>& params = {}) {
        std::vector<Row> rows;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "bad query " << sql << ": " << sqlite3_errmsg(db_);
            return rows;
        }
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_NULL) {
                    row[sqlite3_column_name(stmt, c)] = std::nullopt;
                    continue;
                }
                const void* data = sqlite3_column_blob(stmt, c);
                int size = sqlite3_column_bytes(stmt, c);
                row[sqlite3_column_name(stmt, c)] =
                    data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size))
                         : std::string();
            }
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) ADD_FAILURE() << "query " << sql << ": " << sqlite3_errmsg(db_);
        sqlite3_finalize(stmt);
        return rows;
    }

    // The value of a one-column query's first row as a number (COUNT(*) and the like); -1 when there is none.
    long long Number(const std::string& sql, const std::vector<std::string>& params = {}) {
        auto rows = Rows(sql, params);
        if (rows.empty() || rows[0].empty() || !rows[0].begin()->second) return -1;
        return std::stoll(*rows[0].begin()->second);
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace testing_support
