// Faults injected on request, from --faults (or /_dev/faults at run time):
//
//   502=0.2,504=0.1,600=once,drop=0.1,delay=2
//
// CODE=P answers a request with that HTTP status (and an error body) with probability P; drop=P
// closes the connection without any answer; garbage=P answers 200 with 0 to 4096 random bytes (for
// the client's decoders); P may also be "once" (the next request) or "Nx" (the
// next N requests). delay=S holds every request S seconds before it is answered (or dropped).
// Counted rules take requests first, in the order given; otherwise one draw from a generator seeded
// with --seed picks at most one rule by their probabilities (which may add up to at most 1), so
// the same requests in the same order meet the same faults.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace devserver {

struct FaultRule {
    bool drop = false;     // close the connection instead of answering
    bool garbage = false;  // answer 200 with random bytes
    int status = 0;        // the status to answer when not a drop or garbage
    double probability = 0;
    int count = 0;  // > 0: the next `count` requests, regardless of the probability
    std::string Name() const { return drop ? "drop" : garbage ? "garbage" : std::to_string(status); }
};

struct FaultPlan {
    std::vector<FaultRule> rules;
    double delaySeconds = 0;

    static std::optional<FaultPlan> Parse(const std::string& text, std::string* error);
    bool Empty() const { return rules.empty() && delaySeconds <= 0; }
};

struct FaultDecision {
    double delaySeconds = 0;
    bool drop = false;
    bool garbage = false;     // answer 200 with `garbageBody`
    std::string garbageBody;  // 0 to 4096 random bytes
    int status = 0;           // 0: answer normally (after the delay)
    bool Faulted() const { return drop || garbage || status != 0; }
    std::string Name() const {
        return drop ? "drop" : garbage ? "garbage" : status ? std::to_string(status) : "";
    }
};

class Faults {
  public:
    Faults(FaultPlan plan, uint64_t seed) : plan_(std::move(plan)), random_(seed) {}

    // The fate of the next request that faults apply to.
    FaultDecision Next();
    void Replace(FaultPlan plan);

  private:
    void Apply(const FaultRule& rule, FaultDecision& d);

    std::mutex mutex_;
    FaultPlan plan_;
    std::mt19937_64 random_;
};

}  // namespace devserver
