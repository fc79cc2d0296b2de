/*
 * Reads a fault list into a FaultPlan and decides, request by request, which fault applies. Parse
 * gives either a complete plan or nullopt with the reason in *error, never a partial plan. Next
 * spends counted rules first and otherwise compares one random draw with the running sum of the
 * probabilities; Apply copies the chosen rule into the decision. The plan, its remaining counts
 * and the generator are shared state under one mutex.
 */
#include "devserver/Faults.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace devserver {

namespace {

// Keeps empty parts: "a,,b" gives "a", "" and "b", and a trailing comma gives a last empty part.
// Parse then rejects such an entry for having no '='.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<double> ParseNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // The whole text must be used up, so "2s" fails; the finite test turns away "inf", "nan" and
    // overflow such as "1e999".
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> ParseWhole(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars takes no leading space or plus sign, and reports a value too big for int through
    // ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

std::optional<FaultPlan> FaultPlan::Parse(const std::string& text, std::string* error) {
    FaultPlan plan;
    // Empty text is a valid plan without faults, not an error.
    if (text.empty()) return plan;
    double total = 0;
    for (const std::string& entry : Split(text, ',')) {
        size_t eq = entry.find('=');
        if (eq == std::string::npos) {
            *error = "fault '" + entry + "' needs KEY=VALUE";
            return std::nullopt;
        }
        std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
        if (key == "delay") {
            auto seconds = ParseNumber(value);
            if (!seconds || *seconds < 0 || *seconds > 600) {
                *error = "delay needs seconds between 0 and 600, not '" + value + "'";
                return std::nullopt;
            }
            // The delay belongs to the plan and makes no rule, so it goes with whatever fault is
            // picked; a repeated delay replaces the earlier one.
            plan.delaySeconds = *seconds;
            continue;
        }
        FaultRule rule;
        if (key == "drop") {
            rule.drop = true;
        } else if (key == "garbage") {
            rule.garbage = true;
        } else {
            auto status = ParseWhole(key);
            if (!status || *status < 400 || *status > 699) {
                *error = "fault key '" + key + "' is not drop, garbage, delay or a status from 400 to 699";
                return std::nullopt;
            }
            rule.status = *status;
        }
        if (value == "once") {
            // "3x" becomes count 3. A lone "x" fails the size test, falls through to the
            // probability branch and is refused there.
            rule.count = 1;
        } else if (value.size() > 1 && value.back() == 'x') {
            auto count = ParseWhole(value.substr(0, value.size() - 1));
            if (!count || *count < 1) {
                *error = "fault count '" + value + "' needs a whole number of at least 1 before the x";
                return std::nullopt;
            }
            rule.count = *count;
        } else {
            auto p = ParseNumber(value);
            if (!p || *p < 0 || *p > 1) {
                *error = "fault " + key + " needs a probability from 0 to 1, once or Nx, not '" + value + "'";
                return std::nullopt;
            }
            rule.probability = *p;
            // Counted rules add nothing to this sum, as they never take part in the draw.
            total += *p;
        }
        plan.rules.push_back(rule);
    }
    // The small margin forgives binary rounding in fractions that add up to exactly 1 on paper.
    if (total > 1 + 1e-9) {
        *error = "fault probabilities add up to more than 1";
        return std::nullopt;
    }
    return plan;
}

FaultDecision Faults::Next() {
    std::lock_guard<std::mutex> lock(mutex_);
    FaultDecision d;
    d.delaySeconds = plan_.delaySeconds;
    // One draw per request whatever happens, so that the n-th request always meets the n-th draw.
    double u = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    for (FaultRule& rule : plan_.rules) {
        // A spent rule stays in the list with count 0 and probability 0, so both loops pass over
        // it from then on.
        if (rule.count > 0) {
            --rule.count;
            Apply(rule, d);
            return d;
        }
    }
    double cumulative = 0;
    for (const FaultRule& rule : plan_.rules) {
        if (rule.probability <= 0) continue;
        cumulative += rule.probability;
        // With 502=0.2,504=0.1,drop=0.1 the limits are 0.2, 0.3 and 0.4: a draw of 0.25 picks 504,
        // and 0.5 picks nothing, leaving only the delay.
        if (u < cumulative) {
            Apply(rule, d);
            return d;
        }
    }
    return d;
}

// Call with mutex_ held, since garbage takes its length and bytes from random_.
void Faults::Apply(const FaultRule& rule, FaultDecision& d) {
    d.drop = rule.drop;
    d.status = rule.status;
    d.garbage = rule.garbage;
    if (!rule.garbage) return;
    // From the same seeded generator: the same requests meet the same bytes.
    size_t length = static_cast<size_t>(random_() % 4097);
    d.garbageBody.resize(length);
    for (char& c : d.garbageBody) c = static_cast<char>(random_() & 0xFF);
}

void Faults::Replace(FaultPlan plan) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts start again from the new plan, but the generator is not reseeded and goes on from
    // where it was.
    plan_ = std::move(plan);
}

}  // namespace devserver
