/*
 * Produces random numbers from a fixed-arithmetic generator, maps them to ranges, and can play
 * back queued values instead. The static Random functions share one process-wide state: a
 * non-empty range takes the mutex, then draws from the installed source or, when there is none,
 * from the built-in generator. The sources do no locking themselves, so that mutex is what keeps
 * their state consistent between threads.
 */
#include "engine/core/Random.h"

#include <chrono>
#include <mutex>
#include <random>

#include "engine/io/Log.h"

namespace engine {

namespace {

// Advances x through the reference, so repeated calls turn one seed into a series of different
// words. Unsigned wraparound is part of the arithmetic.
uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// k must be 1 to 63: with 0 the right shift would be by 64, which is undefined.
uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// Takes the bounds in either order: with 10 and 0, 12 becomes 10 and 5 stays 5.
float ClampBetween(float v, float a, float b) {
    float lo = a < b ? a : b, hi = a < b ? b : a;
    return v < lo ? lo : (v > hi ? hi : v);
}

uint64_t EntropySeed() {
    std::random_device device;
    // Two 32-bit draws fill the upper and lower halves of the seed.
    uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
    // random_device may be deterministic on some platforms; the time keeps runs apart there.
    return seed ^ static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct RandomState {
    std::mutex mutex;
    uint64_t lastSeed;
    SeededRandom builtIn;
    std::shared_ptr<RandomSource> source;  // null: builtIn
    // Relies on lastSeed being declared before builtIn, since members are initialised in
    // declaration order. LastSeed can therefore report the entropy seed of a run that was never
    // seeded by hand.
    RandomState() : lastSeed(EntropySeed()), builtIn(lastSeed) {}
    // Call with the mutex held; otherwise SetSource could release the source while the reference
    // is in use.
    RandomSource& Active() { return source ? *source : builtIn; }
};

RandomState& State() {
    // Built on first use, and the language makes that initialisation thread-safe.
    static RandomState s;
    return s;
}

}  // namespace

// --- Xoshiro256 ----------------------------------------------------------------------------------

void Xoshiro256::Seed(uint64_t seed) {
    // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
    for (uint64_t& word : s_) word = SplitMix64(seed);
}

uint64_t Xoshiro256::Next() {
    const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    // Taken from s_[1] before the xors below overwrite it; reordering these lines changes the
    // stream of every seed.
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

uint32_t Xoshiro256::Below(uint32_t bound) {
    if (bound == 0) return 0;
    // Lemire's multiply-and-reject on the high 32 bits (the best bits of xoshiro**).
    uint64_t m = (Next() >> 32) * static_cast<uint64_t>(bound);
    // The high half of m is the result and the low half decides rejection. For bound 6 a draw of
    // 0x80000001 gives m = 3 * 2^32 + 6, so the result is 3.
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
        // Equals 2^32 mod bound, which is 4 for bound 6, so low values 0 to 3 are redrawn. It is
        // always below bound, so the division can be skipped when low is at least bound.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = (Next() >> 32) * static_cast<uint64_t>(bound);
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

float Xoshiro256::UnitInclusive() {
    constexpr float kSteps = 16777215.0f;  // 2^24 - 1: every value and both ends are exact floats
    // The shift leaves the top 24 bits, 0 to 16777215, so the quotient runs from exactly 0 to
    // exactly 1.
    return static_cast<float>(Next() >> 40) / kSteps;
}

// --- SeededRandom --------------------------------------------------------------------------------

int SeededRandom::RangeInt(int lo, int hi) {
    if (hi <= lo) return lo;
    // Subtracted in 64 bits because the full int range overflows int; its span of 2^32 - 1 still
    // fits in uint32_t.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(hi) - lo);
    return static_cast<int>(lo + static_cast<int64_t>(gen_.Below(span)));
}

float SeededRandom::RangeFloat(float lo, float hi) {
    if (lo == hi) return lo;
    double t = gen_.UnitInclusive();
    // Interpolate in double, then clamp: float rounding must not step outside [lo, hi].
    float v = static_cast<float>(static_cast<double>(lo) + (static_cast<double>(hi) - lo) * t);
    return ClampBetween(v, lo, hi);
}

// --- ScriptedRandom ------------------------------------------------------------------------------

int ScriptedRandom::RangeInt(int lo, int hi) {
    // Counts direct calls with an empty range too, although those take nothing from the queue.
    ++intCalls_;
    if (hi <= lo) return lo;
    if (ints_.empty()) return fallback_.RangeInt(lo, hi);
    int v = ints_.front();
    ints_.pop_front();
    if (v < lo || v >= hi) {
        LogLine(LogLevel::Warning) << "ScriptedRandom: queued int " << v << " is outside [" << lo << ", "
                                   << hi << "), clamped";
        // hi is exclusive: a queued 9 for [0, 6) comes back as 5.
        v = v < lo ? lo : hi - 1;
    }
    return v;
}

float ScriptedRandom::RangeFloat(float lo, float hi) {
    ++floatCalls_;
    if (lo == hi) return lo;
    if (floats_.empty()) return fallback_.RangeFloat(lo, hi);
    float v = floats_.front();
    floats_.pop_front();
    float clamped = ClampBetween(v, lo, hi);
    if (clamped != v) {
        LogLine(LogLevel::Warning) << "ScriptedRandom: queued float " << v << " is outside [" << lo << ", "
                                   << hi << "], clamped";
    }
    return clamped;
}

// --- Random --------------------------------------------------------------------------------------

void Random::Seed(uint64_t seed) {
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lastSeed = seed;
    // Reseeded even while another source is installed, so the built-in generator starts from this
    // seed after ResetSource.
    s.builtIn.Seed(seed);
    if (s.source) s.source->Seed(seed);
}

uint64_t Random::LastSeed() {
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lastSeed;
}

int Random::Range(int lo, int hi) {
    // Answered before the source is reached, so a ScriptedRandom does not count such a call.
    if (hi <= lo) return lo;
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Runs with the mutex held, and std::mutex is not recursive, so a RandomSource must not call
    // Random from its own methods.
    return s.Active().RangeInt(lo, hi);
}

float Random::Range(float lo, float hi) {
    if (lo == hi) return lo;
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.Active().RangeFloat(lo, hi);
}

void Random::SetSource(std::shared_ptr<RandomSource> source) {
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.source = std::move(source);
}

std::shared_ptr<RandomSource> Random::Source() {
    RandomState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The copy keeps the source alive after a replacement, but draws made directly through it
    // bypass the mutex.
    return s.source;
}

void Random::ResetSource() {
    SetSource(nullptr);
}

}  // namespace engine
