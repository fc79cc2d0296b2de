// The debug log: levels, an in-memory ring that tests and the on-screen console read, and stderr.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogEntry {
    LogLevel level;
    std::string text;
    long long frame;  // frame count when written (-1 before the first frame)
};

class Log {
  public:
    static void Write(LogLevel level, std::string text);
    static void Debug(std::string text) { Write(LogLevel::Debug, std::move(text)); }
    static void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
    static void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }
    static void Error(std::string text) { Write(LogLevel::Error, std::move(text)); }

    // The newest entries, oldest first.
    static std::vector<LogEntry> Recent(std::size_t max = 512);
    static void Clear();
    // Entries at or above this level are echoed to stderr (Warning by default; HEXSTACK_LOG=debug
    // lowers it).
    static void SetEchoLevel(LogLevel level);
    static void SetCapacity(std::size_t entries);
    // Entries written since the start of the process (Clear does not reset it); a reader that
    // remembers it knows how many of Recent() are new.
    static unsigned long long Written();
    // Counts entries whose text contains `needle` (tests use it to check "logged once").
    static int Count(const std::string& needle, LogLevel atLeast = LogLevel::Debug);

  private:
    static std::mutex& Mutex();
};

// Builds a line from streamable parts: LogLine(LogLevel::Info) << "level " << n;
class LogLine {
  public:
    explicit LogLine(LogLevel level) : level_(level) {}
    ~LogLine() { Log::Write(level_, stream_.str()); }
    template <typename T>
    LogLine& operator<<(const T& v) {
        stream_ << v;
        return *this;
    }

  private:
    LogLevel level_;
    std::ostringstream stream_;
};

}  // namespace engine
