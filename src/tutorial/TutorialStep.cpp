/*
 * Translates between the names the tutorial table uses and the values of a step. Lookups by name
 * report failure through their result and leave the output untouched; lookups by value give an
 * empty string for anything unknown.
 */
#include "tutorial/TutorialStep.h"

#include "shell/Constants.h"

namespace {

struct KindEntry {
    TutorialStep::Kind kind;
    const char* name;
};
// Names are compared exactly, including case. A new Kind needs a row here, or the table cannot
// name it.
constexpr KindEntry kKinds[] = {
    {TutorialStep::Kind::Focus, "focus"},
    {TutorialStep::Kind::HammerStep3, "HammerStep3"},
    {TutorialStep::Kind::HandStep3, "HandStep3"},
    {TutorialStep::Kind::Place, "place"},
};
// The position is the booster number, so this order must match Hammer, Swap and Reroll: "swap" is
// found at index 1, which is Swap.
constexpr const char* kBoosters[] = {"hammer", "swap", "reroll"};

}  // namespace

bool TutorialStep::KindByName(const std::string& name, Kind& out) {
    for (const KindEntry& k : kKinds) {
        if (name == k.name) {
            out = k.kind;
            return true;
        }
    }
    return false;
}

const char* TutorialStep::KindName(Kind kind) {
    for (const KindEntry& k : kKinds)
        if (k.kind == kind) return k.name;
    return "";
}

bool TutorialStep::BoosterByName(const std::string& name, int& out) {
    for (int i = 0; i < 3; ++i) {
        if (name == kBoosters[i]) {
            out = i;
            return true;
        }
    }
    return false;
}

const char* TutorialStep::BoosterName(int booster) {
    return booster >= 0 && booster < 3 ? kBoosters[booster] : "";
}

const char* TutorialStep::BoosterKey(int booster) {
    switch (booster) {
        case Hammer:
            return Constants::Item::BOOSTER_HAMMER;
        case Swap:
            return Constants::Item::BOOSTER_SWAP;
        case Reroll:
            return Constants::Item::BOOSTER_REROLL;
    }
    return "";
}
