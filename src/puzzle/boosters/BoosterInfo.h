// A booster's data, from "Json/BoosterInfo" (docs/content.md): its name, resource key, the text of
// its unlock popup and HUD hint, the price checked before use when none is held, and the level it
// unlocks at.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "progress/store/ItemValue.h"

struct BoosterInfo {
    std::string bName;        // shown in the unlock popup and the HUD hint
    std::string id;           // the booster's resource key
    std::string description;  // the unlock popup's and the HUD hint's text
    ItemValue price;          // checked before activation when no booster is held
    int levelUnlock = 0;      // the level number from which it is available (always in post-game)

    bool operator==(const BoosterInfo&) const = default;

    static constexpr const char* ResourcePath = "Json/BoosterInfo";

    // Every well-formed entry of the text, in order; `warnings` collects what was skipped and why.
    static std::vector<BoosterInfo> Parse(const std::string& text,
                                          std::vector<std::string>* warnings = nullptr);
    // The packaged table; problems are logged.
    static std::vector<BoosterInfo> LoadAll();
    // The entry for a resource key; none when the table has none (logged).
    static std::optional<BoosterInfo> Load(const std::string& id);
    // What `hexstack levels --check` finds wrong with the table: unreadable entries, a booster
    // missing or listed twice, a price that is not the coins the booster charges at use ("c_1" 25,
    // 50, 10), two boosters unlocking on one level (its popup would give only one of them).
    static std::vector<std::string> Check(const std::string& text);
};
