// Music, sound effects and vibration for the whole game. The clip table, the switches and the
// sound output arrive with the audio work; until then it only remembers the current music clip.
#pragma once

#include <cstdint>

#include "shell/Singleton.h"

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

class AudioController : public PersistentSingleton<AudioController> {
public:
    void PlaySfx(AudioClipName clipName, float pitch = 1.0f);
    void PlaySfxDelay(AudioClipName clipName, float time, float pitch = 1.0f);
    void PlayMusic(AudioClipName clip, bool isLoop = true);
    void Vibrate();

    int currentMusic = -1;
};
