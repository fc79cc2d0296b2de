// The post-game ring: levels 40 to 49 replayed in difficulty order (Easy first, equal difficulties
// by level number). Built when the component is created, only in post-game.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "puzzle/levels/LevelInformation.h"

class LevelPost : public engine::Component {
  public:
    struct Entry {
        int index = 0;  // level number
        LevelDifficulty difficulty = LevelDifficulty::Easy;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> levelPosts;

    // Reads "Data/AllData/Level n" for n = 40..49 and sorts the list.
    void Build();

    void OnCreate() override;
};
