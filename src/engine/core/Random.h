// All of the game's randomness: piece colours, stack heights, reward rolls. One seedable stream so a
// run can be replayed (--seed N), and a replaceable source so tests can script exact outcomes.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

namespace engine {

// xoshiro256** seeded through splitmix64. Fixed arithmetic only, so a seed gives the same stream on
// every compiler and platform (the standard distributions do not promise that).
class Xoshiro256 {
  public:
    explicit Xoshiro256(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t Next();
    // Uniform in [0, bound) without modulo bias; 0 when bound is 0.
    uint32_t Below(uint32_t bound);
    // Uniform over 2^24 evenly spaced values in [0, 1], both ends included.
    float UnitInclusive();

  private:
    uint64_t s_[4];
};

class RandomSource {
  public:
    virtual ~RandomSource() = default;
    // Uniform in [lo, hi); lo when hi <= lo.
    virtual int RangeInt(int lo, int hi) = 0;
    // Uniform in [lo, hi] (either order); lo when they are equal.
    virtual float RangeFloat(float lo, float hi) = 0;
    // Called by Random::Seed for the active source; sources without a seed ignore it.
    virtual void Seed(uint64_t /*seed*/) {}
};

// The default source.
class SeededRandom : public RandomSource {
  public:
    explicit SeededRandom(uint64_t seed = 0) : gen_(seed) {}
    int RangeInt(int lo, int hi) override;
    float RangeFloat(float lo, float hi) override;
    void Seed(uint64_t seed) override { gen_.Seed(seed); }

  private:
    Xoshiro256 gen_;
};

// Returns queued values in order, then falls back to a seeded generator. A queued value outside the
// range asked for is clamped into it and a warning is logged, since it means the script and the code
// disagree. Not thread-safe by itself; Random serialises calls to it.
class ScriptedRandom : public RandomSource {
  public:
    explicit ScriptedRandom(uint64_t fallbackSeed = 0) : fallback_(fallbackSeed) {}

    void PushInt(int value) { ints_.push_back(value); }
    void PushFloat(float value) { floats_.push_back(value); }

    int RangeInt(int lo, int hi) override;
    float RangeFloat(float lo, float hi) override;
    // Reseeds the fallback; queued values stay.
    void Seed(uint64_t seed) override { fallback_.Seed(seed); }

    int IntCalls() const { return intCalls_; }
    int FloatCalls() const { return floatCalls_; }
    std::size_t PendingInts() const { return ints_.size(); }
    std::size_t PendingFloats() const { return floats_.size(); }

  private:
    std::deque<int> ints_;
    std::deque<float> floats_;
    SeededRandom fallback_;
    int intCalls_ = 0;
    int floatCalls_ = 0;
};

// Calls are serialised by a mutex, so a worker thread may use Random too (its draws then interleave
// with the main thread's, which breaks replay; keep replay-relevant draws on the main thread).
class Random {
  public:
    // Reseeds the built-in generator and the installed source (see RandomSource::Seed). Until the
    // first call the built-in generator is seeded from the system's entropy.
    static void Seed(uint64_t seed);
    static uint64_t LastSeed();

    // Uniform in [lo, hi); lo when hi <= lo, without consuming a draw.
    static int Range(int lo, int hi);
    // Uniform in [lo, hi]; lo when they are equal, without consuming a draw.
    static float Range(float lo, float hi);
    // Uniform in [0, 1].
    static float Value() { return Range(0.0f, 1.0f); }

    // A null source means the built-in generator.
    static void SetSource(std::shared_ptr<RandomSource> source);
    // The installed source; null while the built-in generator draws.
    static std::shared_ptr<RandomSource> Source();
    // Back to the built-in generator, which continues where it stopped.
    static void ResetSource();
};

}  // namespace engine
