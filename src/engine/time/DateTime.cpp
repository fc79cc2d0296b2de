/*
 * Calendar arithmetic and text forms for DateTime, a count of ticks since 0001-01-01, and for
 * TimeSpan, a signed count of the same ticks. ToTicks turns calendar fields into the count and
 * SplitDays turns whole days back into fields, so the two must agree on the leap rules and the
 * month tables. The field getters, AddMonths and ToText read fields through SplitDays; the
 * component constructor clamps its parts, while Make and Parse refuse bad ones. AddUnits,
 * AddMonths and AddYears answer shifts far beyond the calendar with MinValue or MaxValue.
 */
#include "engine/time/DateTime.h"

#include <cmath>
#include <cstdio>
#include <ostream>

#include "engine/io/Log.h"

namespace engine {

namespace {

constexpr int kDaysPerYear = 365;
// Four years hold one leap day. A century loses one because its last year is normally not leap,
// and 400 years gain one back because the 400th is.
constexpr int kDaysPer4Years = kDaysPerYear * 4 + 1;        // 1461
constexpr int kDaysPer100Years = kDaysPer4Years * 25 - 1;   // 36524
constexpr int kDaysPer400Years = kDaysPer100Years * 4 + 1;  // 146097

// Entry m is the number of days before month m + 1, so month m has days[m] - days[m - 1] days:
// February in a leap year has 60 - 31 = 29. Entry 12 is the whole year and stops the month search
// in SplitDays.
constexpr int kDaysToMonth365[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int kDaysToMonth366[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

struct DateFields {
    int year, month, day, dayOfYear;
};

// Splits a day number (days since 0001-01-01) along the 400/100/4/1-year cycles of the calendar.
DateFields SplitDays(int64_t dayNumber) {
    // Traced for 2024-02-29, day 738944: five 400-year cycles leave 8459, no full century, five
    // 4-year groups leave 1154, three years leave 59. The year is 2000 + 0 + 20 + 3 + 1 = 2024,
    // and day 59 of a leap year falls in month 2 as 59 - 31 + 1 = 29.
    int n = static_cast<int>(dayNumber);
    int y400 = n / kDaysPer400Years;
    n -= y400 * kDaysPer400Years;
    int y100 = n / kDaysPer100Years;
    // Day 146096 of a cycle divides to 4 because the last century is a day longer; without the
    // cap, December 31 of year 400 would come out as January 1 of year 401.
    if (y100 == 4) y100 = 3;  // the last day of a 400-year cycle
    n -= y100 * kDaysPer100Years;
    int y4 = n / kDaysPer4Years;
    n -= y4 * kDaysPer4Years;
    int y1 = n / kDaysPerYear;
    if (y1 == 4) y1 = 3;  // the last day of a leap year
    n -= y1 * kDaysPerYear;
    // The fourth year of a group is leap unless it closes a century (y4 is 24), and then it must
    // also close the 400-year cycle (y100 is 3). So 1900, with y100 at 2, is not leap, and 2000
    // is.
    bool leap = y1 == 3 && (y4 != 24 || y100 == 3);
    const int* days = leap ? kDaysToMonth366 : kDaysToMonth365;
    // Dividing by 32, more than the longest month, can undershoot but not overshoot. Day 31 of a
    // year guesses month 1, and the loop moves it on to February 1.
    int m = (n >> 5) + 1;  // a first guess that is never too high
    while (n >= days[m]) ++m;
    return {y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1, m, n - days[m - 1] + 1, n + 1};
}

DateFields FieldsOf(int64_t ticks) {
    return SplitDays(ticks / TimeSpan::TicksPerDay);
}

bool ValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DateTime::DaysInMonth(year, month);
}

bool ValidTime(int hour, int minute, int second, int millisecond) {
    return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
           millisecond >= 0 && millisecond < 1000;
}

// Callers have validated the components.
int64_t ToTicks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const int* days = DateTime::IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    int64_t y = year - 1;
    // y counts the full years before this one; y / 4 - y / 100 + y / 400 is the number of leap
    // days in them. The final -1 makes 0001-01-01 day 0.
    int64_t dayNumber = y * 365 + y / 4 - y / 100 + y / 400 + days[month - 1] + day - 1;
    return dayNumber * TimeSpan::TicksPerDay + TimeSpan(0, hour, minute, second, millisecond).Ticks();
}

int ClampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Reads `count` ASCII digits at `pos`; -1 when any is not a digit.
int Digits(std::string_view s, std::size_t pos, std::size_t count) {
    int v = 0;
    // There is no bounds check: the caller must ensure that pos + count lies within `s`, as Parse
    // does by testing the length first. Signs and spaces are not digits, so "+5" gives -1.
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

}  // namespace

// --- TimeSpan ------------------------------------------------------------------------------------

TimeSpan TimeSpan::FromUnits(double value, int64_t ticksPerUnit) {
    // NaN must be caught first: it fails both range tests below, and converting it to an integer
    // is undefined. Values in range are truncated towards zero.
    if (std::isnan(value)) return Zero();
    double ticks = value * static_cast<double>(ticksPerUnit);
    // 2^63 is the first double past the int64 range; -2^63 itself is representable.
    if (ticks >= 9223372036854775808.0) return MaxValue();
    if (ticks <= -9223372036854775808.0) return MinValue();
    return TimeSpan(static_cast<int64_t>(ticks));
}

double TimeSpan::TotalMilliseconds() const {
    // Like .NET, pinned to the whole-millisecond range so the result converts back to a span.
    constexpr int64_t maxMs = std::numeric_limits<int64_t>::max() / TicksPerMillisecond;
    constexpr int64_t minMs = std::numeric_limits<int64_t>::min() / TicksPerMillisecond;
    double ms = static_cast<double>(ticks_) / TicksPerMillisecond;
    if (ms > static_cast<double>(maxMs)) return static_cast<double>(maxMs);
    if (ms < static_cast<double>(minMs)) return static_cast<double>(minMs);
    return ms;
}

// The day count and the seven-digit fraction appear when they are not zero: zero prints as
// "00:00:00", and minus 1 day, 2 hours and half a second as "-1.02:00:00.5000000".
std::string TimeSpan::ToText() const {
    // Work on the magnitude as unsigned so that MinValue() prints too.
    uint64_t mag = ticks_ < 0 ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
    uint64_t days = mag / TicksPerDay;
    uint64_t rest = mag % TicksPerDay;
    unsigned h = static_cast<unsigned>(rest / TicksPerHour);
    unsigned m = static_cast<unsigned>(rest / TicksPerMinute % 60);
    unsigned s = static_cast<unsigned>(rest / TicksPerSecond % 60);
    unsigned frac = static_cast<unsigned>(rest % TicksPerSecond);
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%s", ticks_ < 0 ? "-" : "");
    if (days > 0) n += std::snprintf(buf + n, sizeof buf - n, "%llu.", static_cast<unsigned long long>(days));
    n += std::snprintf(buf + n, sizeof buf - n, "%02u:%02u:%02u", h, m, s);
    if (frac > 0) std::snprintf(buf + n, sizeof buf - n, ".%07u", frac);
    return buf;
}

// --- DateTime ------------------------------------------------------------------------------------

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    if (ValidDate(year, month, day) && ValidTime(hour, minute, second, millisecond)) {
        ticks_ = ToTicks(year, month, day, hour, minute, second, millisecond);
        return;
    }
    char buf[128];
    std::snprintf(buf, sizeof buf, "DateTime: clamped invalid components %d-%d-%d %d:%d:%d.%d", year, month,
                  day, hour, minute, second, millisecond);
    Log::Warning(buf);
    // Year and month are clamped before the day, whose limit depends on both: 2023-02-30 becomes
    // 2023-02-28. Valid parts keep their values.
    year = ClampInt(year, 1, 9999);
    month = ClampInt(month, 1, 12);
    day = ClampInt(day, 1, DaysInMonth(year, month));
    ticks_ = ToTicks(year, month, day, ClampInt(hour, 0, 23), ClampInt(minute, 0, 59),
                     ClampInt(second, 0, 59), ClampInt(millisecond, 0, 999));
}

std::optional<DateTime> DateTime::Make(int year, int month, int day, int hour, int minute, int second,
                                       int millisecond) {
    if (!ValidDate(year, month, day) || !ValidTime(hour, minute, second, millisecond)) return std::nullopt;
    return DateTime(ToTicks(year, month, day, hour, minute, second, millisecond));
}

bool DateTime::IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// An out-of-range year or month gives 0, so the tables are not read outside their bounds.
int DateTime::DaysInMonth(int year, int month) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return 0;
    const int* days = IsLeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
    return days[month] - days[month - 1];
}

// This getter and the three below split the day number anew at each call; code here that needs
// several fields takes them from one FieldsOf.
int DateTime::Year() const {
    return FieldsOf(ticks_).year;
}
int DateTime::Month() const {
    return FieldsOf(ticks_).month;
}
int DateTime::Day() const {
    return FieldsOf(ticks_).day;
}
int DateTime::DayOfYear() const {
    return FieldsOf(ticks_).dayOfYear;
}

DateTime DateTime::AddUnits(double value, int64_t ticksPerUnit) const {
    if (std::isnan(value)) return *this;
    // Any shift this large leaves the calendar whatever the start, so saturate before converting.
    double maxUnits = static_cast<double>(MaxTicks / ticksPerUnit + 1);
    if (value > maxUnits) return MaxValue();
    if (value < -maxUnits) return MinValue();
    // The whole part is multiplied as an integer, because a double holds about 9.0e15 exactly
    // while ticks across the calendar reach about 3.2e18. With ticks per second, -1.25 gives
    // -10000000 and -2500000, together -12500000.
    double whole = std::trunc(value);
    int64_t ticks = static_cast<int64_t>(whole) * ticksPerUnit;
    ticks += static_cast<int64_t>((value - whole) * static_cast<double>(ticksPerUnit));
    return AddTicks(ticks);
}

DateTime DateTime::AddMonths(int months) const {
    // 120000 months span the whole calendar; anything beyond cannot land inside it.
    if (months > 120'000) return MaxValue();
    if (months < -120'000) return MinValue();
    DateFields p = FieldsOf(ticks_);
    // i is the target month counted from 0 at January of the starting year.
    int i = p.month - 1 + months;
    int year, month;
    if (i >= 0) {
        month = i % 12 + 1;
        year = p.year + i / 12;
    } else {
        // Integer division truncates towards zero, so negative counts need their own formula.
        // January minus 1 month has i = -1: month 12 + 0 and year -12 / 12 = -1, the December
        // before. With i = -12 it is month 12 - 11 = 1 of the same earlier year.
        month = 12 + (i + 1) % 12;
        year = p.year + (i - 11) / 12;
    }
    if (year < 1) return MinValue();
    if (year > 9999) return MaxValue();
    // A day the target month lacks moves to its last day, so January 31 plus one month is February
    // 28 or 29, and going back a month does not restore the 31st. The time of day is carried over
    // unchanged.
    int day = p.day < DaysInMonth(year, month) ? p.day : DaysInMonth(year, month);
    return DateTime(ToTicks(year, month, day, 0, 0, 0, 0) + ticks_ % TimeSpan::TicksPerDay);
}

DateTime DateTime::AddYears(int years) const {
    // The limits keep years * 12 within an int and match the 120000 months AddMonths accepts.
    // February 29 plus one year becomes February 28.
    if (years > 10'000) return MaxValue();
    if (years < -10'000) return MinValue();
    return AddMonths(years * 12);
}

// Fractions of a second are dropped, so parsing this text back can give a slightly earlier time.
std::string DateTime::ToText() const {
    DateFields p = FieldsOf(ticks_);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day, Hour(), Minute(),
                  Second());
    return buf;
}

std::string DateTime::ToIso8601() const {
    std::string text = ToText();
    // Index 10 is the space between date and time, so this relies on ToText's fixed layout. Parse
    // requires that space and does not read the 'T' form back.
    text[10] = 'T';
    int64_t frac = ticks_ % TimeSpan::TicksPerSecond;
    if (frac != 0) {
        char buf[16];
        std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
        text += buf;
    }
    return text;
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
    while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    // The digits may still name an impossible date such as 2023-02-29; Make turns that into
    // nullopt instead of clamping it as the constructor would.
    return Make(year, month, day, hour, minute, second);
}

std::ostream& operator<<(std::ostream& os, TimeSpan span) {
    return os << span.ToText();
}
std::ostream& operator<<(std::ostream& os, DateTime time) {
    return os << time.ToIso8601();
}

}  // namespace engine
