/*
 * Wraps SQLite so that callers deal in exceptions and scoped objects instead of result codes. A
 * Statement is prepared when built, bound, stepped and read, then finalized by its destructor.
 * Database owns the connection and lends it out inside Transaction, whose work builds Statements
 * on the handle it gets. Open reports failure by its return value; elsewhere a failed prepare,
 * bind, step, script or transaction throws std::runtime_error.
 */
#include "devserver/Database.h"

#include <stdexcept>

namespace devserver {

namespace {

// sqlite3_errmsg describes the latest call on the connection, so call this right after the one
// that failed.
[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw std::runtime_error("database: " + what + ": " + sqlite3_errmsg(db));
}

}  // namespace

// When this throws, the destructor does not run, but nothing leaks: SQLite leaves stmt_ null after
// a failed prepare.
Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK)
        Fail(db, std::string("prepare ") + sql);
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

// Bind every parameter before the first Step: nothing here resets the statement, and SQLite
// refuses a bind after stepping, which throws.
Statement& Statement::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go away at once.
    if (sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) !=
        SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

Statement& Statement::Bind(int index, std::nullopt_t) {
    if (sqlite3_bind_null(stmt_, index) != SQLITE_OK) Fail(db_, "bind");
    return *this;
}

Statement& Statement::BindOrNull(int index, const std::optional<std::string>& text) {
    return text ? Bind(index, std::string_view(*text)) : Bind(index, std::nullopt);
}

Statement& Statement::BindBlob(int index, std::string_view bytes) {
    // A zero-length blob is still a blob, not NULL.
    static const char none = 0;
    // An empty view may have a null data(), and SQLite binds a null pointer as NULL; hence the
    // pointer to a real byte with length 0.
    const void* data = bytes.empty() ? static_cast<const void*>(&none) : bytes.data();
    if (sqlite3_bind_blob64(stmt_, index, data, bytes.size(), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(db_, "bind");
    return *this;
}

bool Statement::Step() {
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // A lock still held by another connection after the busy timeout ends up here too.
    Fail(db_, "step");
}

void Statement::Run() {
    while (Step()) {
    }
}

int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
    const unsigned char* text = sqlite3_column_text(stmt_, column);
    // The byte count is asked for after the text, so it measures the UTF-8 form and keeps embedded
    // zeros. NULL reads as ""; use IsNull to tell them apart.
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column)) : "";
}

// Ask before Int or Text on the same column: SQLite leaves the type undefined once a value has
// been converted.
bool Statement::IsNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::~Database() {
    sqlite3_close(db_);
}

bool Database::Open(const std::string& path, std::string* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (sqlite3_open_v2(path.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and it must still be closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    // Readers (sqlite3 on the command line, the tests) may look while the server writes.
    sqlite3_busy_timeout(db_, 5000);
    char* message = nullptr;
    if (sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;",
                     nullptr, nullptr, &message) != SQLITE_OK) {
        *error = message ? message : "cannot set up the database";
        sqlite3_free(message);
        // db_ stays open here; the destructor closes it.
        return false;
    }
    return true;
}

// Takes the same non-recursive mutex as Transaction, so neither may be called from inside a
// Transaction's work. Without a transaction in the script itself, statements before a failing one
// stay done.
void Database::ExecScript(const char* sql) {
    std::lock_guard<std::mutex> lock(mutex_);
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::string why = message ? message : "error";
        sqlite3_free(message);
        throw std::runtime_error("database: " + why);
    }
}

void Database::Transaction(const std::function<void(sqlite3*)>& work) {
    std::lock_guard<std::mutex> lock(mutex_);
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // halfway through work.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) Fail(db_, "begin");
    try {
        work(db_);
    } catch (...) {
        // The result is ignored so that the caller sees the exception from work.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A failed commit can leave the transaction open, and the next BEGIN would then fail.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Fail(db_, "commit");
    }
}

}  // namespace devserver
