#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "support/ScopedEnv.h"

using namespace engine;

namespace {

// Puts the system clock and the built-in generator back whatever a test installed.
struct SourceGuard {
    ~SourceGuard() {
        Clock::ResetToSystem();
        Random::ResetSource();
    }
};

DateTime RealUtcNow() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(since).count();
    return DateTime::UnixEpoch().AddTicks(micros * 10);
}

}  // namespace

TEST(Clock, Fake_ReplacesTheSystemClockUntilReset) {
    SourceGuard guard;
    auto fake = std::make_shared<FakeClock>(DateTime(2026, 12, 22, 21, 5, 9), TimeSpan(2, 0, 0));
    Clock::SetSource(fake);
    EXPECT_EQ(Clock::LocalNow(), DateTime(2026, 12, 22, 21, 5, 9));
    EXPECT_EQ(Clock::UtcNow(), DateTime(2026, 12, 22, 19, 5, 9));
    EXPECT_EQ(Clock::UtcOffset(), TimeSpan(2, 0, 0));

    fake->Advance(TimeSpan(0, 3, 0, 0));  // past midnight: a new day for daily rewards
    EXPECT_EQ(Clock::LocalNow(), DateTime(2026, 12, 23, 0, 5, 9));
    fake->SetUtcOffset(-TimeSpan(5, 30, 0));
    EXPECT_EQ(Clock::LocalNow(), DateTime(2026, 12, 23, 0, 5, 9));
    EXPECT_EQ(Clock::UtcNow(), DateTime(2026, 12, 23, 5, 35, 9));
    fake->SetUtc(DateTime(2027, 1, 1));
    EXPECT_EQ(Clock::LocalNow(), DateTime(2026, 12, 31, 18, 30, 0));
    fake->SetLocal(DateTime(2030, 6, 1));
    EXPECT_EQ(Clock::LocalNow(), DateTime(2030, 6, 1));

    Clock::ResetToSystem();
    EXPECT_LT((Clock::UtcNow() - RealUtcNow()).Duration(), TimeSpan(0, 1, 0));
}

TEST(Clock_Fake, DeviceClockChangesMoveLocalTimeButNotElapsedTime) {
    FakeClock clock(DateTime(2024, 5, 17, 12, 0, 0));
    TimeSpan start = clock.Elapsed();
    clock.Advance(TimeSpan(0, 10, 0));
    clock.SetLocal(clock.LocalNow() + TimeSpan(0, 5, 0));
    EXPECT_EQ(clock.Elapsed() - start, TimeSpan(0, 15, 0)) << "time passing moves both";
    clock.MoveDeviceClock(TimeSpan(-1, 0, 0, 0));
    clock.SetDeviceClock(DateTime(2030, 1, 1));
    EXPECT_EQ(clock.LocalNow(), DateTime(2030, 1, 1));
    EXPECT_EQ(clock.Elapsed() - start, TimeSpan(0, 15, 0)) << "a change of the clock moves neither";
    clock.MoveDeviceClock(TimeSpan::MaxValue());  // clamped at the end of time; still no time passed
    EXPECT_EQ(clock.Elapsed() - start, TimeSpan(0, 15, 0));
}

TEST(Clock_System, ElapsedNeverRunsBackward) {
    SystemClockSource system;
    TimeSpan previous = system.Elapsed();
    for (int i = 0; i < 1000; ++i) {
        TimeSpan now = system.Elapsed();
        ASSERT_GE(now, previous);
        previous = now;
    }
}

TEST(Clock, System_LocalTimeFollowsTheTimeZone) {
    SourceGuard guard;
    Clock::ResetToSystem();
    // POSIX zone strings carry their own rules, so no zone database is needed.
    struct Case {
        const char* tz;
        TimeSpan offset;
    } cases[] = {
        {"UTC0", TimeSpan::Zero()},
        {"EST5", -TimeSpan(5, 0, 0)},
        {"IST-5:30", TimeSpan(5, 30, 0)},
        {"XYZ-13", TimeSpan(13, 0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        // The process time zone set to the case's, and the previous one back afterwards.
        testing_support::ScopedEnv zone("TZ", c.tz, ::tzset);
        EXPECT_EQ(Clock::UtcOffset(), c.offset);
        TimeSpan seen = Clock::LocalNow() - Clock::UtcNow();
        EXPECT_LT((seen - c.offset).Duration(), TimeSpan(0, 0, 5));
        EXPECT_LT((Clock::UtcNow() - RealUtcNow()).Duration(), TimeSpan(0, 1, 0));
    }
}

TEST(Random, Generator_SeedFixesTheSequenceOnEveryPlatform) {
    // xoshiro256** as published, its state filled by splitmix64 from seed 0. A change here changes
    // every recorded replay.
    Xoshiro256 gen(0);
    const uint64_t expected[] = {0x99ec5f36cb75f2b4ULL, 0xbf6e1f784956452aULL, 0x1a5f849d4933e6e0ULL,
                                 0x6aa594f1262d2d2cULL};
    for (uint64_t want : expected) EXPECT_EQ(gen.Next(), want);

    auto draw = [](uint64_t seed) {
        Random::Seed(seed);
        std::vector<double> seq;
        for (int i = 0; i < 50; ++i) {
            seq.push_back(Random::Range(0, 1000));
            seq.push_back(Random::Value());
            seq.push_back(Random::Range(-5.0f, 5.0f));
        }
        return seq;
    };
    SourceGuard guard;
    Random::ResetSource();
    EXPECT_EQ(draw(1234), draw(1234));
    EXPECT_NE(draw(1234), draw(1235));
    Random::Seed(1236);
    EXPECT_EQ(Random::LastSeed(), 1236u);

    // An empty range consumes nothing, so code that sometimes asks for Range(0, 0) keeps replays stable.
    Random::Seed(7);
    int a = Random::Range(0, 100);
    Random::Seed(7);
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, -5), 5);
    EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
    EXPECT_EQ(Random::Range(0, 100), a);
}

TEST(Random, Generator_DrawsStayInRangeAndAreUniform) {
    SourceGuard guard;
    Random::ResetSource();
    Random::Seed(99);
    struct Case {
        int lo, hi;
    } ranges[] = {{-3, 4}, {0, 1}, {INT_MIN, INT_MAX}, {INT_MAX - 2, INT_MAX}, {INT_MIN, INT_MIN + 1}};
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << "[" << r.lo << ", " << r.hi << ")");
        for (int i = 0; i < 2000; ++i) {
            int v = Random::Range(r.lo, r.hi);
            ASSERT_GE(v, r.lo);
            ASSERT_LT(v, r.hi);
        }
    }

    // Six faces, 60000 rolls: each face within 5% of 10000 (the seed is fixed, so this never flakes).
    int faces[6] = {};
    for (int i = 0; i < 60000; ++i) ++faces[Random::Range(0, 6)];
    for (int count : faces) EXPECT_NEAR(count, 10000, 500);

    // A span of 3 * 2^30: reducing 32 random bits by modulo would put half the draws in the lowest
    // third; a bias-free draw puts a third there.
    const int lo = INT_MIN, hi = static_cast<int>(INT_MIN + 3LL * (1 << 30));
    int lowThird = 0;
    for (int i = 0; i < 30000; ++i)
        if (Random::Range(lo, hi) < INT_MIN + (1 << 30)) ++lowThird;
    EXPECT_NEAR(lowThird / 30000.0, 1.0 / 3.0, 0.02);

    struct FloatCase {
        float lo, hi;
    } floats[] = {{0.0f, 1.0f}, {-2.0f, 3.0f}, {3.0f, 2.0f}, {1e-7f, 1.0000001e-7f}, {-1e30f, 1e30f}};
    for (const auto& f : floats) {
        SCOPED_TRACE(testing::Message() << "[" << f.lo << ", " << f.hi << "]");
        float lo = std::min(f.lo, f.hi), hi = std::max(f.lo, f.hi);
        double sum = 0;
        for (int i = 0; i < 5000; ++i) {
            float v = Random::Range(f.lo, f.hi);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            sum += v;
        }
        EXPECT_NEAR(sum / 5000, (static_cast<double>(lo) + hi) / 2, (static_cast<double>(hi) - lo) * 0.03);
    }
    // Value() covers [0, 1] with both ends reachable in principle; draws at least spread over it.
    float minV = 1, maxV = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = Random::Value();
        minV = std::min(minV, v);
        maxV = std::max(maxV, v);
    }
    EXPECT_LT(minV, 0.01f);
    EXPECT_GT(maxV, 0.99f);
}

TEST(Random, Scripted_ReturnsQueuedValuesThenFallsBackToItsSeed) {
    SourceGuard guard;
    auto scripted = std::make_shared<ScriptedRandom>(42);
    Random::SetSource(scripted);
    scripted->PushInt(2);
    scripted->PushInt(0);
    scripted->PushFloat(0.25f);
    scripted->PushInt(9);  // outside the range asked for below: clamped, with a warning

    int warnings = Log::Count("ScriptedRandom", LogLevel::Warning);
    EXPECT_EQ(Random::Range(0, 3), 2);
    EXPECT_EQ(Random::Value(), 0.25f);  // floats and ints have separate queues
    EXPECT_EQ(Random::Range(0, 3), 0);
    EXPECT_EQ(Random::Range(0, 3), 2);
    EXPECT_EQ(Log::Count("ScriptedRandom", LogLevel::Warning), warnings + 1);
    EXPECT_EQ(scripted->PendingInts(), 0u);
    EXPECT_EQ(scripted->PendingFloats(), 0u);

    // Empty queues: the same stream as a generator seeded alike.
    SeededRandom reference(42);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(Random::Range(-100, 100), reference.RangeInt(-100, 100));
        EXPECT_EQ(Random::Range(0.0f, 10.0f), reference.RangeFloat(0.0f, 10.0f));
    }
    EXPECT_EQ(scripted->IntCalls(), 23);
    EXPECT_EQ(scripted->FloatCalls(), 21);

    // The command line's seed reaches the installed source's fallback; queued values still come first.
    scripted->PushFloat(5.0f);
    Random::Seed(77);
    SeededRandom reseeded(77);
    EXPECT_EQ(Random::Range(0.0f, 1.0f), 1.0f);  // 5 clamped into [0, 1]
    EXPECT_EQ(Random::Range(0, 1000), reseeded.RangeInt(0, 1000));

    // Back to the built-in generator, which saw the same seed.
    Random::ResetSource();
    SeededRandom builtIn(77);
    EXPECT_EQ(Random::Range(0, 1000), builtIn.RangeInt(0, 1000));
}
