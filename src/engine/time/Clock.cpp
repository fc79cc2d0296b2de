/*
 * Supplies the time through a replaceable source: the operating system's clock by default, or a
 * fake one moved by hand. A call to Clock copies the shared pointer to the source under the state
 * lock, releases the lock, and then asks the source. For wall time, SystemClockSource reads one
 * Instant and converts it to UTC or local time. FakeClock stores local time and derives UTC and
 * elapsed time from it under its own mutex.
 */
#include "engine/time/Clock.h"

#include <time.h>

#include <chrono>
#include <ctime>

namespace engine {

namespace {

struct Instant {
    std::time_t seconds;  // whole seconds since the Unix epoch
    int64_t fraction;     // ticks within that second, 0 .. TicksPerSecond - 1
};

Instant SystemInstant() {
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    int64_t sinceEpoch =
        std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
    int64_t whole = sinceEpoch / TimeSpan::TicksPerSecond;
    int64_t fraction = sinceEpoch % TimeSpan::TicksPerSecond;
    // Division truncates towards zero, so a time before the epoch leaves a negative remainder. One
    // tick before it gives whole 0 and fraction -1, which become second -1 and fraction 9999999.
    if (fraction < 0) {  // a clock set before 1970
        fraction += TimeSpan::TicksPerSecond;
        --whole;
    }
    return {static_cast<std::time_t>(whole), fraction};
}

DateTime UtcAt(const Instant& at) {
    return DateTime::UnixEpoch().AddTicks(static_cast<int64_t>(at.seconds) * TimeSpan::TicksPerSecond +
                                          at.fraction);
}

DateTime LocalAt(const Instant& at) {
    // localtime_r works in whole seconds, so the fraction is put back at the end. If it fails, or
    // Make refuses the fields, UTC is returned in place of local time.
    std::tm tm{};
    if (localtime_r(&at.seconds, &tm) == nullptr) return UtcAt(at);
    // A leap second (tm_sec 60) is folded into the second before it.
    auto date = DateTime::Make(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                               tm.tm_sec > 59 ? 59 : tm.tm_sec);
    if (!date) return UtcAt(at);
    return date->AddTicks(at.fraction);
}

// The mutex guards the pointer, not the source behind it, which needs its own locking if threads
// share it. A null source stands for the system clock.
struct ClockState {
    std::mutex mutex;
    std::shared_ptr<ClockSource> source;
};

ClockState& State() {
    static ClockState s;
    return s;
}

std::shared_ptr<ClockSource> SystemSource() {
    static const auto system = std::make_shared<SystemClockSource>();
    return system;
}

}  // namespace

// --- SystemClockSource ---------------------------------------------------------------------------

DateTime SystemClockSource::LocalNow() {
    return LocalAt(SystemInstant());
}
DateTime SystemClockSource::UtcNow() {
    return UtcAt(SystemInstant());
}

TimeSpan SystemClockSource::UtcOffset() {
    // Converting one instant twice leaves just the zone offset, such as exactly 2 hours; two
    // readings would add the time that passed between them.
    Instant at = SystemInstant();
    return LocalAt(at) - UtcAt(at);
}

TimeSpan SystemClockSource::Elapsed() {
#ifdef CLOCK_BOOTTIME
    timespec ts{};
    // Nanoseconds become ticks of 100 ns, so 1500 ns are 15 ticks. steady_clock below serves where
    // CLOCK_BOOTTIME is not defined or the call fails.
    if (::clock_gettime(CLOCK_BOOTTIME, &ts) == 0)
        return TimeSpan(static_cast<int64_t>(ts.tv_sec) * TimeSpan::TicksPerSecond + ts.tv_nsec / 100);
#endif
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
    return TimeSpan(
        std::chrono::duration_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

// --- FakeClock -----------------------------------------------------------------------------------

FakeClock::FakeClock(DateTime local, TimeSpan utcOffset) : local_(local), offset_(utcOffset) {}

void FakeClock::SetLocal(DateTime local) {
    std::lock_guard<std::mutex> lock(mutex_);
    local_ = local;
}

void FakeClock::SetUtc(DateTime utc) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Uses the offset in force now, so when both change, set the offset before the UTC time.
    local_ = utc + offset_;
}

void FakeClock::Advance(TimeSpan span) {
    std::lock_guard<std::mutex> lock(mutex_);
    local_ += span;
}

void FakeClock::SetUtcOffset(TimeSpan offset) {
    std::lock_guard<std::mutex> lock(mutex_);
    offset_ = offset;
}

void FakeClock::SetDeviceClock(DateTime local) {
    std::lock_guard<std::mutex> lock(mutex_);
    // The jump is measured from the old local time, so it must be added before local_ is
    // overwritten.
    changes_ += local - local_;
    local_ = local;
}

void FakeClock::MoveDeviceClock(TimeSpan span) {
    std::lock_guard<std::mutex> lock(mutex_);
    DateTime before = local_;
    local_ += span;
    changes_ += local_ - before;  // as clamped
}

TimeSpan FakeClock::Elapsed() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Device-clock jumps are in both local_ and changes_ and cancel out: moving the device clock
    // by 1 hour and then advancing 10 minutes moves local time by 70 minutes and this by 10.
    return (local_ - DateTime()) - changes_;
}

DateTime FakeClock::LocalNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    return local_;
}

DateTime FakeClock::UtcNow() {
    std::lock_guard<std::mutex> lock(mutex_);
    return local_ - offset_;
}

TimeSpan FakeClock::UtcOffset() {
    std::lock_guard<std::mutex> lock(mutex_);
    return offset_;
}

// --- Clock ---------------------------------------------------------------------------------------

std::shared_ptr<ClockSource> Clock::Source() {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.source ? s.source : SystemSource();
}

// The source is copied out of the lock before use, so a source may be swapped while another thread
// is reading the time.
DateTime Clock::LocalNow() {
    return Source()->LocalNow();
}
DateTime Clock::UtcNow() {
    return Source()->UtcNow();
}
TimeSpan Clock::UtcOffset() {
    return Source()->UtcOffset();
}
TimeSpan Clock::Elapsed() {
    return Source()->Elapsed();
}

void Clock::SetSource(std::shared_ptr<ClockSource> source) {
    ClockState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The previous source may be destroyed here with the mutex still held, so its destructor must
    // not call Clock: the mutex is not recursive.
    s.source = std::move(source);
}

void Clock::ResetToSystem() {
    SetSource(nullptr);
}

}  // namespace engine
