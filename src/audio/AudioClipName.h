// The sound vocabulary of the game.
#pragma once

#include <cstdint>

// The values run from 0 without a gap because they index the table in AudioClipNameText, and
// AudioClipSetting::Default casts each index back to a name.
enum class AudioClipName : int32_t {
    ButtonClick = 0,
    GameWin = 1,
    LevelFailed = 2,
    BGMHome = 3,
    BGMGameplay = 4,
    ClearTitle = 5,
    UnlockPlatform = 6,
    WoodBreak = 7,
    ClearWoodBlock = 8,
    IceBreak = 9,
    ClearIceBlock = 10,
    HammerBooster = 11,
    SwapBooster = 12,
    RerollBooster = 13,
    BeginFillDecor = 14,
    OnFillDecor = 15,
    ItemDoneDecor = 16,
    OpenChest = 17,
    RewardPopup = 18,
    FillLive = 19,
    TileSort = 20,
};

// One more than the last value; a new clip must raise it and extend the name table.
inline constexpr int kAudioClipNameCount = 21;
const char* AudioClipNameText(AudioClipName name);
