// The server's SQLite database: one connection, used by one thread at a time, prepared statements
// only (nothing a client sends ever becomes SQL text).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {

class Statement {
  public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameters count from 1, as in SQL.
    Statement& Bind(int index, int64_t value);
    Statement& Bind(int index, std::string_view text);
    Statement& Bind(int index, std::nullopt_t);
    Statement& BindOrNull(int index, const std::optional<std::string>& text);
    Statement& BindBlob(int index, std::string_view bytes);
    // One step: true while a row is there to read; throws on an error.
    bool Step();
    // Steps until done.
    void Run();
    int64_t Int(int column) const;
    std::string Text(int column) const;
    bool IsNull(int column) const;

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
  public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens (creating when needed) the file; false with the reason when it cannot.
    bool Open(const std::string& path, std::string* error);

    // Runs `work` alone on the connection inside one transaction; an exception rolls it back and
    // goes on to the caller.
    void Transaction(const std::function<void(sqlite3*)>& work);
    // Runs SQL text written by us (the schema); never text from a request.
    void ExecScript(const char* sql);

    int64_t LastInsertId(sqlite3* db) const { return sqlite3_last_insert_rowid(db); }

  private:
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
};

}  // namespace devserver
