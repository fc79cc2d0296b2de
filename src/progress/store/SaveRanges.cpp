/*
 * Repairs a save in place after it is read: a negative level index or loss count becomes zero, a
 * resource entry with a negative number is dropped, and a note of each change joins one
 * comma-separated line.
 */
#include "progress/store/SaveRanges.h"

#include <algorithm>

std::string BringSaveIntoRange(GameData& data) {
    std::string changes;
    auto note = [&](const std::string& what) { changes += (changes.empty() ? "" : ", ") + what; };
    if (data.LevelIndex < 0) {
        note("LevelIndex " + std::to_string(data.LevelIndex) + " -> 0");
        data.LevelIndex = 0;
    }
    // A balance never goes below zero in play: the store removes an entry that would.
    std::erase_if(data.resources, [&](const ItemValue& v) {
        // An entry at exactly 0 stays in the list.
        if (v.number >= 0) return false;
        note("\"" + v.id + "\" " + std::to_string(v.number) + " -> 0");
        return true;
    });
    if (data.LoseLevelData.numLose < 0) {
        note("LoseLevelData.numLose " + std::to_string(data.LoseLevelData.numLose) + " -> 0");
        data.LoseLevelData.numLose = 0;
    }
    return changes;
}
