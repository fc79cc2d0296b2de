// The type of a board cell. Stored in level resources and saves as its integer, so the values
// never change.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

enum class PlatType : int32_t {
    Open = 0,
    Lock = 1,
    Ads = 2,
    None = 3,
    ColorLock = 4,
    WoodLock = 5,
    IceLock = 6,
    RainbowLock = 7,
};

// The enumerator's own name ("ColorLock"); level descriptions name types this way.
std::string_view PlatTypeName(PlatType type);
// Exact, case-sensitive names only: a misspelt type in a description must not become a plain cell.
std::optional<PlatType> ParsePlatType(std::string_view name);
// 0..7; anything else is not a type.
std::optional<PlatType> PlatTypeFromInt(long long value);
// Types that keep a counter in lockNumber and are saved in LevelData.locker.
bool HasLockNumber(PlatType type);
