// Dates and durations as tick counts (100 ns units). The save file and the backend exchange times in
// this form, so the calendar arithmetic follows the .NET DateTime/TimeSpan rules to the tick.
//
// Where .NET would throw (a result outside the representable range) we saturate instead: the game
// must keep running, and a clamped date is easier to spot in a log than a crash on a player's phone.
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
  public:
    static constexpr int64_t TicksPerMillisecond = 10'000;
    static constexpr int64_t TicksPerSecond = TicksPerMillisecond * 1000;
    static constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
    static constexpr int64_t TicksPerHour = TicksPerMinute * 60;
    static constexpr int64_t TicksPerDay = TicksPerHour * 24;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
    // Components may be of any sign and size; they are summed (and saturate on overflow).
    constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks_(Sum(days, hours, minutes, seconds, milliseconds)) {}

    // The value times the unit, truncated toward zero to whole ticks. NaN gives Zero(); values
    // beyond the range give MinValue()/MaxValue().
    static TimeSpan FromDays(double days) { return FromUnits(days, TicksPerDay); }
    static TimeSpan FromHours(double hours) { return FromUnits(hours, TicksPerHour); }
    static TimeSpan FromMinutes(double minutes) { return FromUnits(minutes, TicksPerMinute); }
    static TimeSpan FromSeconds(double seconds) { return FromUnits(seconds, TicksPerSecond); }
    static TimeSpan FromMilliseconds(double ms) { return FromUnits(ms, TicksPerMillisecond); }
    static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan MinValue() { return TimeSpan(std::numeric_limits<int64_t>::min()); }
    static constexpr TimeSpan MaxValue() { return TimeSpan(std::numeric_limits<int64_t>::max()); }

    constexpr int64_t Ticks() const { return ticks_; }
    // Components truncate toward zero, so a negative span has negative (or zero) components.
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
    constexpr int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
    constexpr int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
    constexpr int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    double TotalMilliseconds() const;

    // Absolute value (MinValue() has none and gives MaxValue()).
    constexpr TimeSpan Duration() const { return ticks_ < 0 ? -*this : *this; }

    constexpr TimeSpan operator-() const {
        return TimeSpan(ticks_ == std::numeric_limits<int64_t>::min() ? std::numeric_limits<int64_t>::max()
                                                                      : -ticks_);
    }
    constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan(SatAdd(ticks_, o.ticks_)); }
    constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan(SatSub(ticks_, o.ticks_)); }
    constexpr TimeSpan& operator+=(TimeSpan o) { return *this = *this + o; }
    constexpr TimeSpan& operator-=(TimeSpan o) { return *this = *this - o; }
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]", the constant format, for logs and test output.
    std::string ToText() const;

    // Saturating helpers, shared with DateTime.
    static constexpr int64_t SatAdd(int64_t a, int64_t b) {
        int64_t r = 0;
        if (__builtin_add_overflow(a, b, &r))
            return b > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    }
    static constexpr int64_t SatSub(int64_t a, int64_t b) {
        int64_t r = 0;
        if (__builtin_sub_overflow(a, b, &r))
            return b < 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    }

  private:
    static constexpr int64_t Sum(int days, int hours, int minutes, int seconds, int milliseconds) {
        // Summed in milliseconds, which cannot overflow for any int inputs; only the final scaling can.
        int64_t ms = ((static_cast<int64_t>(days) * 24 * 3600 + static_cast<int64_t>(hours) * 3600 +
                       static_cast<int64_t>(minutes) * 60 + seconds) *
                      1000) +
                     milliseconds;
        int64_t r = 0;
        if (__builtin_mul_overflow(ms, TicksPerMillisecond, &r))
            return ms > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
        return r;
    }
    static TimeSpan FromUnits(double value, int64_t ticksPerUnit);

    int64_t ticks_ = 0;
};

class DateTime {
  public:
    // Ticks of 9999-12-31 23:59:59.9999999.
    static constexpr int64_t MaxTicks = 3'652'059 * TimeSpan::TicksPerDay - 1;
    // Ticks of 1970-01-01 00:00:00.
    static constexpr int64_t UnixEpochTicks = 719'162 * TimeSpan::TicksPerDay;

    constexpr DateTime() = default;
    // Ticks outside [0, MaxTicks] are clamped into it.
    constexpr explicit DateTime(int64_t ticks) : ticks_(Clamp(ticks)) {}
    // Out-of-range components are clamped field by field (month 13 -> 12, Feb 30 -> Feb 28/29, hour 25
    // -> 23, ...) and a warning is logged; use Make() where bad input is expected.
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);
    // nullopt unless every component is in range.
    static std::optional<DateTime> Make(int year, int month, int day, int hour = 0, int minute = 0,
                                        int second = 0, int millisecond = 0);

    static constexpr DateTime MinValue() { return DateTime(int64_t{0}); }
    static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
    static constexpr DateTime UnixEpoch() { return DateTime(UnixEpochTicks); }

    static bool IsLeapYear(int year);
    // 0 for a month outside 1..12 or a year outside 1..9999.
    static int DaysInMonth(int year, int month);

    constexpr int64_t Ticks() const { return ticks_; }
    int Year() const;
    int Month() const;
    int Day() const;
    int DayOfYear() const;
    // 0 = Sunday .. 6 = Saturday.
    constexpr int DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
    constexpr int Hour() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerHour) % 24); }
    constexpr int Minute() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerMinute) % 60); }
    constexpr int Second() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerSecond) % 60); }
    constexpr int Millisecond() const {
        return static_cast<int>((ticks_ / TimeSpan::TicksPerMillisecond) % 1000);
    }
    constexpr DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay); }
    constexpr TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

    // All additions clamp to [MinValue(), MaxValue()].
    constexpr DateTime AddTicks(int64_t ticks) const { return DateTime(TimeSpan::SatAdd(ticks_, ticks)); }
    constexpr DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    // Whole units are exact; the fraction is truncated to whole ticks.
    DateTime AddMilliseconds(double ms) const { return AddUnits(ms, TimeSpan::TicksPerMillisecond); }
    DateTime AddSeconds(double seconds) const { return AddUnits(seconds, TimeSpan::TicksPerSecond); }
    DateTime AddMinutes(double minutes) const { return AddUnits(minutes, TimeSpan::TicksPerMinute); }
    DateTime AddHours(double hours) const { return AddUnits(hours, TimeSpan::TicksPerHour); }
    DateTime AddDays(double days) const { return AddUnits(days, TimeSpan::TicksPerDay); }
    // Keeps the time of day; the day becomes the month's last when the month is shorter
    // (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const;

    constexpr TimeSpan operator-(DateTime o) const { return TimeSpan(ticks_ - o.ticks_); }
    constexpr DateTime operator+(TimeSpan s) const { return Add(s); }
    constexpr DateTime operator-(TimeSpan s) const { return DateTime(TimeSpan::SatSub(ticks_, s.Ticks())); }
    constexpr DateTime& operator+=(TimeSpan s) { return *this = *this + s; }
    constexpr DateTime& operator-=(TimeSpan s) { return *this = *this - s; }
    constexpr auto operator<=>(const DateTime&) const = default;

    // "yyyy-MM-dd HH:mm:ss": the one text form we store. Sub-second ticks are dropped.
    std::string ToText() const;
    // Accepts exactly the ToText() form, surrounded by optional whitespace; nullopt for anything else,
    // including fields out of range.
    static std::optional<DateTime> Parse(std::string_view text);
    // "yyyy-MM-ddTHH:mm:ss", plus ".fffffff" when there are sub-second ticks. For logs.
    std::string ToIso8601() const;

  private:
    static constexpr int64_t Clamp(int64_t t) { return t < 0 ? 0 : (t > MaxTicks ? MaxTicks : t); }
    DateTime AddUnits(double value, int64_t ticksPerUnit) const;

    int64_t ticks_ = 0;
};

// For test failure messages and log lines.
std::ostream& operator<<(std::ostream& os, TimeSpan span);
std::ostream& operator<<(std::ostream& os, DateTime time);

}  // namespace engine
