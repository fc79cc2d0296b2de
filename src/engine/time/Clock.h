// Wall-clock time for the game: daily rewards, timers that run while the app is closed, backend
// timestamps. Everything asks Clock, so tests and the headless driver can swap the source.
#pragma once

#include <memory>
#include <mutex>

#include "engine/time/DateTime.h"

namespace engine {

class ClockSource {
  public:
    virtual ~ClockSource() = default;
    virtual DateTime LocalNow() = 0;
    virtual DateTime UtcNow() = 0;
    // Local minus UTC. The default reads both clocks; sources that can take both from one instant
    // should override so the result has no skew between the two reads.
    virtual TimeSpan UtcOffset() { return LocalNow() - UtcNow(); }
    // Real time passed on a steady count that setting the device clock (or its time zone) does not
    // move and that keeps counting while the device sleeps; only differences mean anything. Local
    // time moving more or less than this moved is a change of the clock, not time passing. The
    // default follows local time, so such a source never reports a change.
    virtual TimeSpan Elapsed() { return LocalNow() - DateTime(); }
};

// The operating system's clock; local time follows the process's time zone (localtime_r).
class SystemClockSource : public ClockSource {
  public:
    DateTime LocalNow() override;
    DateTime UtcNow() override;
    TimeSpan UtcOffset() override;
    // Time since boot, suspend included (CLOCK_BOOTTIME where there is one).
    TimeSpan Elapsed() override;
};

// A clock that moves only when told to. UTC is derived from local time and the fixed offset.
// Safe to read from worker threads while the main thread advances it.
//
// SetLocal, SetUtc and Advance move time itself (Elapsed moves with local time); SetDeviceClock and
// MoveDeviceClock are a player changing the device's clock (local time moves, Elapsed does not).
class FakeClock : public ClockSource {
  public:
    explicit FakeClock(DateTime local = DateTime(2024, 1, 1), TimeSpan utcOffset = TimeSpan::Zero());

    void SetLocal(DateTime local);
    void SetUtc(DateTime utc);
    void Advance(TimeSpan span);
    void SetUtcOffset(TimeSpan offset);  // keeps local time, moves UTC
    void SetDeviceClock(DateTime local);
    void MoveDeviceClock(TimeSpan span);

    DateTime LocalNow() override;
    DateTime UtcNow() override;
    TimeSpan UtcOffset() override;
    TimeSpan Elapsed() override;

  private:
    std::mutex mutex_;
    DateTime local_;
    TimeSpan offset_;
    TimeSpan changes_;  // what device-clock changes added to local time
};

class Clock {
  public:
    static DateTime LocalNow();
    static DateTime UtcNow();
    static TimeSpan UtcOffset();
    static TimeSpan Elapsed();

    // A null source means the system clock.
    static void SetSource(std::shared_ptr<ClockSource> source);
    static void ResetToSystem();
    static std::shared_ptr<ClockSource> Source();
};

}  // namespace engine
