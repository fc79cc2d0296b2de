/*
 * Keeps recent log entries in a bounded in-memory queue and echoes the more severe ones to stderr.
 * Write and the query and setting calls share a single state object guarded by one mutex. Echo
 * level and storage are independent: an entry too minor for stderr is still kept.
 */
#include "engine/io/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/time/Time.h"

namespace engine {

namespace {
struct LogState {
    std::deque<LogEntry> ring;
    std::size_t capacity = 4096;
    LogLevel echo = LogLevel::Warning;
    bool echoInitialised = false;
    unsigned long long written = 0;
};
// Callers must hold Log::Mutex() while they use the result.
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

std::mutex& Log::Mutex() {
    static std::mutex m;
    return m;
}

void Log::Write(LogLevel level, std::string text) {
    // -1 marks entries written while there is no world clock to ask for a frame.
    long long frame = Time::HasWorldClock() ? static_cast<long long>(Time::frameCount()) : -1;
    std::lock_guard<std::mutex> lock(Mutex());
    LogState& s = State();
    // The environment is read once, at the first write, unless SetEchoLevel came earlier and set
    // the flag. Other values leave the default, Warning.
    if (!s.echoInitialised) {
        s.echoInitialised = true;
        if (const char* env = std::getenv("HEXSTACK_LOG")) {
            if (std::strcmp(env, "debug") == 0)
                s.echo = LogLevel::Debug;
            else if (std::strcmp(env, "info") == 0)
                s.echo = LogLevel::Info;
            else if (std::strcmp(env, "error") == 0)
                s.echo = LogLevel::Error;
        }
    }
    // Must come before the push below, which moves the text away.
    if (level >= s.echo) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    s.ring.push_back({level, std::move(text), frame});
    // Counts every write, including entries since dropped or cleared.
    ++s.written;
    while (s.ring.size() > s.capacity) s.ring.pop_front();
}

std::vector<LogEntry> Log::Recent(std::size_t max) {
    std::lock_guard<std::mutex> lock(Mutex());
    const auto& ring = State().ring;
    // The comparison avoids unsigned wrap-around: 10 entries with max 3 start at 7, while max 20
    // starts at 0.
    std::size_t start = ring.size() > max ? ring.size() - max : 0;
    return {ring.begin() + static_cast<std::ptrdiff_t>(start), ring.end()};
}

unsigned long long Log::Written() {
    std::lock_guard<std::mutex> lock(Mutex());
    return State().written;
}

void Log::Clear() {
    std::lock_guard<std::mutex> lock(Mutex());
    State().ring.clear();
}

void Log::SetEchoLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(Mutex());
    State().echo = level;
    State().echoInitialised = true;
}

void Log::SetCapacity(std::size_t entries) {
    std::lock_guard<std::mutex> lock(Mutex());
    // At least one entry is kept. Lowering the limit drops nothing here; the next Write trims the
    // queue.
    State().capacity = entries == 0 ? 1 : entries;
}

// Sees only entries still in the queue. An empty needle matches any text, so it counts by level
// alone.
int Log::Count(const std::string& needle, LogLevel atLeast) {
    std::lock_guard<std::mutex> lock(Mutex());
    int n = 0;
    for (const auto& e : State().ring)
        if (e.level >= atLeast && e.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace engine
