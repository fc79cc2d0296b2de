/*
 * Maps cell types to and from names and integers; both name directions scan one table, so they
 * cannot disagree about a spelling.
 */
#include "puzzle/board/PlatType.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<PlatType, std::string_view>, 8> kNames = {{
    {PlatType::Open, "Open"},
    {PlatType::Lock, "Lock"},
    {PlatType::Ads, "Ads"},
    {PlatType::None, "None"},
    {PlatType::ColorLock, "ColorLock"},
    {PlatType::WoodLock, "WoodLock"},
    {PlatType::IceLock, "IceLock"},
    {PlatType::RainbowLock, "RainbowLock"},
}};

}  // namespace

std::string_view PlatTypeName(PlatType type) {
    for (const auto& [value, name] : kNames)
        if (value == type) return name;
    // Reached by a value outside the table; ParsePlatType refuses "?" in turn.
    return "?";
}

std::optional<PlatType> ParsePlatType(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

std::optional<PlatType> PlatTypeFromInt(long long value) {
    // Tested before the cast, at full width: 4294967297 is refused here, whereas narrowed to 32
    // bits first it would pass as 1, a Lock.
    if (value < 0 || value > 7) return std::nullopt;
    return static_cast<PlatType>(value);
}

bool HasLockNumber(PlatType type) {
    return type == PlatType::Lock || type == PlatType::ColorLock || type == PlatType::WoodLock ||
           type == PlatType::IceLock || type == PlatType::RainbowLock;
}
