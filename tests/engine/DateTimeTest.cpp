/*
 * Pins the tick arithmetic of TimeSpan and DateTime, where a value is one 64-bit count of
 * 100-nanosecond ticks and calendar fields are worked out from it. Tables pair an input with the
 * exact tick count or text expected, and a shared loop compares them under a trace naming the
 * failing row. Conversions are checked in both directions, from components to ticks and back, and
 * one test walks the whole calendar against independent counters. The limits matter as much as the
 * ordinary values: results past either end stop at the end instead of wrapping, and fractions of a
 * tick are cut toward zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/io/Log.h"
#include "engine/time/DateTime.h"

using namespace engine;

namespace {
// One tick is 100 ns, so these are 10,000, 10,000,000 and 864,000,000,000. Expected values below
// build on them where a literal would be hard to read.
constexpr int64_t kTicksPerMs = TimeSpan::TicksPerMillisecond;
constexpr int64_t kTicksPerSecond = TimeSpan::TicksPerSecond;
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
}  // namespace

TEST(DateTime, TimeSpan_ComponentsTruncateTowardZeroForBothSigns) {
    struct Case {
        const char* name;
        TimeSpan span;
        int days, hours, minutes, seconds, ms;
        int64_t ticks;
    } cases[] = {
        {"d/h/m/s/ms", TimeSpan(1, 2, 3, 4, 5), 1, 2, 3, 4, 5, 937'840'050'000},
        {"h/m/s", TimeSpan(25, 61, 61), 1, 2, 2, 1, 0, 937'210'000'000},
        {"all negative", TimeSpan(-1, -2, -3, -4, -5), -1, -2, -3, -4, -5, -937'840'050'000},
        {"mixed signs sum", TimeSpan(0, 1, -30, 0), 0, 0, 30, 0, 0, 30 * 60 * kTicksPerSecond},
        {"one tick below zero", TimeSpan(-1), 0, 0, 0, 0, 0, -1},
        {"minus 1.5 hours", TimeSpan::FromHours(-1.5), 0, -1, -30, 0, 0, -54'000'000'000},
        {"minus 36 hours", TimeSpan::FromDays(-1.5), -1, -12, 0, 0, 0, -1'296'000'000'000},
        // The famous .NET limits: 10675199.02:48:05.4775807.
        {"max", TimeSpan::MaxValue(), 10675199, 2, 48, 5, 477, std::numeric_limits<int64_t>::max()},
        {"min", TimeSpan::MinValue(), -10675199, -2, -48, -5, -477, std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.Ticks(), c.ticks);
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_EQ(c.span.Milliseconds(), c.ms);
    }
}

// A double is scaled to ticks and then truncated: 1.23456789 ms is 12,345.6789 ticks and gives
// 12,345, its negative gives -12,345, and 0.00009 ms is 0.9 of a tick and gives 0. Values outside
// the int64 range, infinity included, stop at the nearest limit, and NaN becomes zero. The integer
// constructor needs the same guard, since 2,147,483,647 days is about 1.9e21 ticks while int64
// ends near 9.2e18.
TEST(DateTime, TimeSpan_FromUnitsTruncatesToTicksAndSaturates) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        TimeSpan span;
        int64_t ticks;
    } cases[] = {
        {"1.5 s", TimeSpan::FromSeconds(1.5), 15'000'000},
        {"sub-millisecond kept", TimeSpan::FromMilliseconds(1.23456789), 12'345},
        {"negative truncates up", TimeSpan::FromMilliseconds(-1.23456789), -12'345},
        {"below a tick", TimeSpan::FromMilliseconds(0.00009), 0},
        {"quarter minute", TimeSpan::FromMinutes(0.25), 15 * kTicksPerSecond},
        {"a week", TimeSpan::FromDays(7), 7 * kTicksPerDay},
        {"half hour", TimeSpan::FromHours(0.5), 1800 * kTicksPerSecond},
        {"too large", TimeSpan::FromDays(1e20), std::numeric_limits<int64_t>::max()},
        {"too small", TimeSpan::FromSeconds(-1e300), std::numeric_limits<int64_t>::min()},
        {"infinite", TimeSpan::FromHours(std::numeric_limits<double>::infinity()),
         std::numeric_limits<int64_t>::max()},
        {"nan", TimeSpan::FromSeconds(nan), 0},
        {"int days overflow", TimeSpan(std::numeric_limits<int>::max(), 0, 0, 0),
         std::numeric_limits<int64_t>::max()},
        {"int days underflow", TimeSpan(std::numeric_limits<int>::min(), 0, 0, 0),
         std::numeric_limits<int64_t>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.span.Ticks(), c.ticks);
    }
}

TEST(DateTime, TimeSpan_TotalsArithmeticAndText) {
    // The Total getters express the whole span in one unit with its fraction, unlike the component
    // getters, which would give 1 day and 12 hours here.
    TimeSpan span = TimeSpan(1, 12, 0, 0);  // 1.5 days
    EXPECT_DOUBLE_EQ(span.TotalDays(), 1.5);
    EXPECT_DOUBLE_EQ(span.TotalHours(), 36.0);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), 2160.0);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), 129600.0);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), 129600000.0);
    EXPECT_DOUBLE_EQ((-span).TotalHours(), -36.0);
    EXPECT_DOUBLE_EQ(TimeSpan(1).TotalMilliseconds(), 0.0001);
    // Pinned to whole milliseconds at the ends of the range, like .NET.
    EXPECT_DOUBLE_EQ(TimeSpan::MaxValue().TotalMilliseconds(), 922337203685477.0);
    // Unpinned, this would be -922337203685477.5808. Doubles of this size lie 0.125 apart and
    // EXPECT_DOUBLE_EQ forgives four such steps, or 0.5, so a result that kept the fraction would
    // still fail.
    EXPECT_DOUBLE_EQ(TimeSpan::MinValue().TotalMilliseconds(), -922337203685477.0);

    EXPECT_EQ(TimeSpan(0, 0, 90) + TimeSpan(0, 0, 30), TimeSpan(0, 2, 0));
    EXPECT_EQ(TimeSpan(0, 0, 30) - TimeSpan(0, 1, 0), -TimeSpan(0, 0, 30));
    EXPECT_LT(-TimeSpan(1), TimeSpan::Zero());
    // Addition and subtraction stop at the limits; wrapping would turn the longest span into the
    // most negative one.
    EXPECT_EQ(TimeSpan::MaxValue() + TimeSpan(1), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan::MinValue() - TimeSpan(1), TimeSpan::MinValue());
    // int64 holds one more negative value than positive, so the exact opposite of MinValue does
    // not exist. Negation yields MaxValue, one tick short.
    EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
    EXPECT_EQ(TimeSpan(-5).Duration(), TimeSpan(5));

    // The day part and its dot appear only for a non-zero day count, and the fraction only when
    // there are ticks below a second. It then has seven digits, one per power of ten down to a
    // tick, so 7 ms prints as .0070000. The minimum ends in 8 where the maximum ends in 7, so its
    // text cannot come from a negated int64 that stopped at the maximum.
    struct TextCase {
        TimeSpan span;
        const char* text;
    } texts[] = {
        {TimeSpan::Zero(), "00:00:00"},
        {TimeSpan(0, 1, 2, 3), "01:02:03"},
        {TimeSpan(3, 4, 5, 6, 7), "3.04:05:06.0070000"},
        {-TimeSpan(0, 0, 1, 0), "-00:01:00"},
        {TimeSpan(1), "00:00:00.0000001"},
        {TimeSpan::MaxValue(), "10675199.02:48:05.4775807"},
        {TimeSpan::MinValue(), "-10675199.02:48:05.4775808"},
    };
    for (const auto& t : texts) EXPECT_EQ(t.span.ToText(), t.text);
}

// The rows sit on the awkward spots of the Gregorian rules. 1600-12-31 is day 366, the last day of
// a 400-year cycle. 1900-03-01 is day 60 because 1900 has no leap day (31 + 28 + 1), while
// 2024-02-29 is also day 60 (31 + 29). Weekdays count from Sunday as 0, so Thursday 1970-01-01 is
// 4.
TEST(DateTime, Calendar_KnownDatesHaveKnownTicksAndComponents) {
    // Tick values as .NET reports them.
    struct Case {
        int y, mo, d, h, mi, s;
        int64_t ticks;
        int dayOfWeek, dayOfYear;
    } cases[] = {
        {1, 1, 1, 0, 0, 0, 0, 1, 1},
        {1600, 12, 31, 0, 0, 0, 504'910'368'000'000'000, 0, 366},
        {1900, 3, 1, 0, 0, 0, 599'317'056'000'000'000, 4, 60},
        {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000, 4, 1},
        {2000, 1, 1, 0, 0, 0, 630'822'816'000'000'000, 6, 1},
        {2024, 2, 29, 12, 34, 56, 638'448'068'960'000'000, 4, 60},
        {2026, 12, 22, 21, 5, 9, 639'335'703'090'000'000, 2, 356},
        {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000, 5, 365},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d);
        auto made = DateTime::Make(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(made->Ticks(), c.ticks);
        // Built from the literal and not from the result of Make, so an error made in one
        // direction cannot be cancelled out by the same error in the other.
        DateTime t(c.ticks);
        EXPECT_EQ(t.Year(), c.y);
        EXPECT_EQ(t.Month(), c.mo);
        EXPECT_EQ(t.Day(), c.d);
        EXPECT_EQ(t.Hour(), c.h);
        EXPECT_EQ(t.Minute(), c.mi);
        EXPECT_EQ(t.Second(), c.s);
        EXPECT_EQ(t.DayOfWeek(), c.dayOfWeek);
        EXPECT_EQ(t.DayOfYear(), c.dayOfYear);
    }
    EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621'355'968'000'000'000);
    // The last tick before year 10000. Milliseconds are cut and not rounded, which keeps
    // Millisecond() at 999 here instead of reaching 1000.
    EXPECT_EQ(DateTime::MaxValue().Ticks(), 3'155'378'975'999'999'999);
    DateTime max = DateTime::MaxValue();
    EXPECT_EQ(max.Millisecond(), 999);
    EXPECT_EQ(max.ToIso8601(), "9999-12-31T23:59:59.9999999");
}

TEST(DateTime, Calendar_EveryDayFromYearOneToNineThousandNineHundredNinetyNine) {
    // Walks the calendar one day at a time with nothing but DaysInMonth, so any slip in the cycle
    // arithmetic (century years, the end of a 400-year cycle) shows up as a mismatch.
    int64_t dayNumber = 0;
    int dayOfWeek = 1;  // 0001-01-01 was a Monday
    int mismatches = 0;
    // The limit of five is looked at between years only, so a year with many wrong days still
    // reports all of them before the walk ends.
    for (int y = 1; y <= 9999 && mismatches < 5; ++y) {
        int dayOfYear = 1;
        for (int m = 1; m <= 12; ++m) {
            // dayNumber runs on through the whole calendar, while dayOfYear starts again with each
            // year. Both advance once per day, also after a mismatch, so one bad day does not
            // shift the days that follow.
            for (int d = 1; d <= DateTime::DaysInMonth(y, m); ++d, ++dayNumber, ++dayOfYear) {
                DateTime t(dayNumber * kTicksPerDay);
                auto made = DateTime::Make(y, m, d);
                bool ok = made && made->Ticks() == t.Ticks() && t.Year() == y && t.Month() == m &&
                          t.Day() == d && t.DayOfYear() == dayOfYear && t.DayOfWeek() == dayOfWeek;
                if (!ok) {
                    ADD_FAILURE() << "mismatch at " << y << "-" << m << "-" << d << ": got " << t;
                    ++mismatches;
                }
                dayOfWeek = (dayOfWeek + 1) % 7;
            }
        }
        // The counter has already moved past the last day, hence the minus one. This ties
        // DaysInMonth to IsLeapYear, which would otherwise go unchecked.
        EXPECT_EQ(dayOfYear - 1, DateTime::IsLeapYear(y) ? 366 : 365);
    }
    // By now dayNumber is the number of days in years 1 to 9999, 3,652,059. The first tick after
    // them minus one must be the last valid tick. An early stop of the walk fails here too.
    EXPECT_EQ(dayNumber * kTicksPerDay - 1, DateTime::MaxValue().Ticks());
}

// Two policies for the same bad input: Make returns an empty optional, while the constructor moves
// each component to its nearest valid value and logs a warning. The century rows separate 2000, a
// leap year as a multiple of 400, from 1900, which is not one.
TEST(DateTime, Calendar_MakeRejectsAndConstructorClampsInvalidComponents) {
    struct Case {
        int y, mo, d, h, mi, s, ms;
        bool valid;
    } cases[] = {
        {2024, 2, 29, 0, 0, 0, 0, true},    {2023, 2, 29, 0, 0, 0, 0, false},
        {2000, 2, 29, 0, 0, 0, 0, true},    {1900, 2, 29, 0, 0, 0, 0, false},
        {2024, 4, 31, 0, 0, 0, 0, false},   {2024, 13, 1, 0, 0, 0, 0, false},
        {2024, 0, 1, 0, 0, 0, 0, false},    {2024, 1, 0, 0, 0, 0, 0, false},
        {0, 1, 1, 0, 0, 0, 0, false},       {10000, 1, 1, 0, 0, 0, 0, false},
        {2024, 1, 1, 24, 0, 0, 0, false},   {2024, 1, 1, 23, 60, 0, 0, false},
        {2024, 1, 1, 23, 59, 60, 0, false}, {2024, 1, 1, 23, 59, 59, 1000, false},
        {2024, 1, 1, -1, 0, 0, 0, false},   {2024, 1, 1, 23, 59, 59, 999, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi
                                        << ":" << c.s << "." << c.ms);
        EXPECT_EQ(DateTime::Make(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).has_value(), c.valid);
    }

    // The count is compared as a difference, so warnings logged earlier by other tests do not
    // matter.
    int warningsBefore = Log::Count("DateTime: clamped", LogLevel::Warning);
    EXPECT_EQ(DateTime(2023, 2, 30), *DateTime::Make(2023, 2, 28));
    // The month must be clamped before the day, because the day's limit depends on it: month 13
    // becomes 12, and then day 40 becomes 31.
    EXPECT_EQ(DateTime(2024, 13, 40, 25, 61, 61, 1000), *DateTime::Make(2024, 12, 31, 23, 59, 59, 999));
    EXPECT_EQ(DateTime(0, 0, 0, -1, -1, -1, -1), DateTime::MinValue());
    // Three constructions give three warnings, although the second and third each had seven
    // components out of range.
    EXPECT_EQ(Log::Count("DateTime: clamped", LogLevel::Warning), warningsBefore + 3);
    // The tick constructor clamps as well. It is called after the warning count was read, so
    // whether it logs is left open.
    EXPECT_EQ(DateTime(int64_t{-5}), DateTime::MinValue());
    EXPECT_EQ(DateTime(std::numeric_limits<int64_t>::max()), DateTime::MaxValue());
    EXPECT_EQ(DateTime::DaysInMonth(2024, 13), 0);
}

// AddMonths keeps the day where it exists and otherwise takes the last day of the target month:
// Jan 31 plus one month is Feb 29 in 2024 and Feb 28 in 2023. Going back 13 months from January
// 2024 crosses two year ends and lands in December 2022. Fractions are cut to ticks as in
// TimeSpan, so -0.00000015 s is -1.5 ticks and moves by -1. NaN leaves the date as it was, and
// moves beyond the range stop at its ends.
TEST(DateTime, Arithmetic_AddingUnitsMonthsAndYears) {
    const DateTime noon = DateTime(2024, 1, 31, 12, 30, 15, 250);
    struct Case {
        const char* name;
        DateTime got, want;
    } cases[] = {
        {"month into leap Feb", noon.AddMonths(1), DateTime(2024, 2, 29, 12, 30, 15, 250)},
        {"month into plain Feb", DateTime(2023, 1, 31).AddMonths(1), DateTime(2023, 2, 28)},
        {"month back", DateTime(2024, 3, 31).AddMonths(-1), DateTime(2024, 2, 29)},
        {"13 months back", DateTime(2024, 1, 15).AddMonths(-13), DateTime(2022, 12, 15)},
        {"12 months back from Dec", DateTime(2024, 12, 1).AddMonths(-12), DateTime(2023, 12, 1)},
        {"24 months", DateTime(2024, 5, 5).AddMonths(24), DateTime(2026, 5, 5)},
        {"past the last month", DateTime(9999, 12, 1).AddMonths(1), DateTime::MaxValue()},
        {"before the first month", DateTime(1, 1, 31).AddMonths(-1), DateTime::MinValue()},
        {"huge months", noon.AddMonths(std::numeric_limits<int>::max()), DateTime::MaxValue()},
        {"leap day plus a year", DateTime(2024, 2, 29).AddYears(1), DateTime(2025, 2, 28)},
        {"leap day plus four years", DateTime(2024, 2, 29).AddYears(4), DateTime(2028, 2, 29)},
        {"years back", DateTime(2024, 6, 1).AddYears(-2023), DateTime(1, 6, 1)},
        {"huge years", noon.AddYears(-50'000), DateTime::MinValue()},
        {"1.5 seconds", noon.AddSeconds(1.5), DateTime(2024, 1, 31, 12, 30, 16, 750)},
        {"half day back", noon.AddDays(-0.5), DateTime(2024, 1, 31, 0, 30, 15, 250)},
        {"minutes", noon.AddMinutes(90), DateTime(2024, 1, 31, 14, 0, 15, 250)},
        {"hours over a month end", noon.AddHours(12), DateTime(2024, 2, 1, 0, 30, 15, 250)},
        {"sub-ms ticks", noon.AddMilliseconds(1.23456789), noon.AddTicks(12'345)},
        {"negative fraction", noon.AddSeconds(-0.00000015), noon.AddTicks(-1)},
        {"nan is ignored", noon.AddDays(std::nan("")), noon},
        {"far future", noon.AddHours(1e12), DateTime::MaxValue()},
        {"far past", noon.AddDays(-1e12), DateTime::MinValue()},
        {"tick past the end", DateTime::MaxValue().AddTicks(1), DateTime::MaxValue()},
        {"tick before the start", DateTime::MinValue() - TimeSpan(1), DateTime::MinValue()},
        {"minus the most negative span", noon - TimeSpan::MinValue(), DateTime::MaxValue()},
        {"plus a span", noon + TimeSpan(1, 0, 0, 0), DateTime(2024, 2, 1, 12, 30, 15, 250)},
        {"date", noon.Date(), DateTime(2024, 1, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.want);
    }

    EXPECT_EQ(noon.TimeOfDay(), TimeSpan(0, 12, 30, 15, 250));
    // Differences count real days: 366 because 2024 is a leap year, and 29 below for its February.
    EXPECT_EQ(DateTime(2025, 1, 1) - DateTime(2024, 1, 1), TimeSpan(366, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 1) - DateTime(2024, 2, 1), TimeSpan(29, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 1, 1) - DateTime(2024, 1, 2), -TimeSpan(1, 0, 0, 0));
    // The whole DateTime range is about a third of what a TimeSpan can hold, so the difference of
    // two dates cannot overflow.
    EXPECT_EQ(DateTime::MaxValue() - DateTime::MinValue(), TimeSpan(DateTime::MaxTicks));
    EXPECT_LT(DateTime(2024, 1, 1), DateTime(2024, 1, 1, 0, 0, 0, 1));
}

// ToText has a resolution of one second, so the expected value of a round trip is the original
// with its ticks below a second removed. The last sample sits on the final tick of its second (999
// ms plus 9,999 ticks), where rounding would show up as the next second.
TEST(DateTime, Text_TextRoundTripsToTheSecond) {
    const DateTime samples[] = {
        DateTime(2026, 12, 22, 21, 5, 9),
        DateTime::MinValue(),
        DateTime(9999, 12, 31, 23, 59, 59),
        DateTime(2024, 2, 29, 0, 0, 1),
        DateTime(2024, 2, 29, 0, 0, 1, 999).AddTicks(9999),  // sub-second ticks are dropped
    };
    EXPECT_EQ(samples[0].ToText(), "2026-12-22 21:05:09");
    EXPECT_EQ(samples[0].ToIso8601(), "2026-12-22T21:05:09");
    // The ISO form adds a fraction only when there is one, always with seven digits; 120 ms
    // becomes .1200000.
    EXPECT_EQ(DateTime(2026, 12, 22, 21, 5, 9, 120).ToIso8601(), "2026-12-22T21:05:09.1200000");
    EXPECT_EQ(DateTime::MinValue().ToText(), "0001-01-01 00:00:00");
    for (const DateTime& t : samples) {
        auto back = DateTime::Parse(t.ToText());
        ASSERT_TRUE(back.has_value()) << t.ToText();
        EXPECT_EQ(back->Ticks(), t.Ticks() - t.Ticks() % kTicksPerSecond) << t.ToText();
    }
    // White space around the text is tolerated, unlike extra characters inside it.
    EXPECT_EQ(DateTime::Parse(" \t2026-12-22 21:05:09\r\n"), DateTime(2026, 12, 22, 21, 5, 9));
    EXPECT_EQ(DateTime(2024, 1, 1).AddTicks(kTicksPerMs).Millisecond(), 1);
}

// Parse accepts one fixed layout of 19 characters. Near misses matter here: "+026" has the right
// width but a sign in place of a digit, and the form with T is what ToIso8601 writes, so that
// output does not parse back.
TEST(DateTime, Text_ParseRejectsAnythingButTheStoredForm) {
    const char* rejected[] = {
        "",
        "   ",
        "garbage",
        "2026-13-01 00:00:00",
        "2026-02-30 00:00:00",
        "2026-00-10 00:00:00",
        "0000-01-01 00:00:00",
        "2026-12-22 24:00:00",
        "2026-12-22 23:60:00",
        "2026-12-22 23:59:60",
        "2026-12-22T21:05:09",
        "2026-12-22 21:05",
        "2026-12-22",
        "2026-12-22 21:05:09.5",
        "2026-12-22 21:05:09Z",
        "2026-12-22  21:05:09",
        "26-12-22 21:05:09",
        "2026-1-22 21:05:09",
        "+026-12-22 21:05:09",
        "2026/12/22 21:05:09",
        "2026-12-22 21:05:0x",
        "12/22/2026 9:05:09 PM",
    };
    for (const char* text : rejected) EXPECT_FALSE(DateTime::Parse(text).has_value()) << "'" << text << "'";
    // The first 19 characters are valid and the twentieth is a NUL inside the view. Parse must go
    // by the length of the view and not stop at the NUL.
    EXPECT_FALSE(DateTime::Parse(std::string_view("2026-12-22 21:05:09\0", 20)).has_value());
}
