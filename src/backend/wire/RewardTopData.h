// A reward by rank range: the raw record has "first|last" in `topRange`; the converted one the two
// ranks (0 for a half that is not an integer). The reward text belongs to the game.
#pragma once

#include <string>

namespace backend::wire {

struct RewardTopRawData {
    std::string topRange;
    std::string reward;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("topRange", s.topRange);
        v("reward", s.reward);
    }
};

struct RewardTopData {
    int fromTop = 0;
    int toTop = 0;
    std::string reward;

    // Throws std::invalid_argument for a range without "|".
    static RewardTopData From(const RewardTopRawData& raw);
};

}  // namespace backend::wire
