// One step of a booster lesson (a state of a TutorialSequence), as the tutorial table writes it:
// what the step does and the line it shows.
//   focus        the booster focus: everything dimmed but one booster button, with a hand on it
//                (TutorialUIFocus); pressing it triggers the booster and moves on
//   HammerStep3  the armed hammer's target: the first board cell that holds pieces, marked
//   HandStep3    the armed swap's pair, cells 6 and 12, with a hand from one to the other
//   place        the next stack may go on any free cell (after a reroll)
// A lesson ends with its last step: the next placement or hammer hit on its level removes it.
#pragma once

#include <string>

struct TutorialStep {
    enum class Kind { Focus, HammerStep3, HandStep3, Place };
    // The booster bar's order, which is also TutorialUIFocus's focus number.
    static constexpr int Hammer = 0, Swap = 1, Reroll = 2;

    Kind kind = Kind::Place;
    int booster = Hammer;  // focus: which button
    std::string text;      // the line shown while the step runs

    static bool KindByName(const std::string& name, Kind& out);
    static const char* KindName(Kind kind);
    static bool BoosterByName(const std::string& name, int& out);
    static const char* BoosterName(int booster);
    // The booster's resource key ("b_1", "b_2", "b_3").
    static const char* BoosterKey(int booster);
};
