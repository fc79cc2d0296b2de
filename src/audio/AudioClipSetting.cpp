/*
 * Gives every AudioClipName its text and its clip. Default walks the enum by index and pairs each
 * name with a clip that holds a callback into synth::Render, not samples. GetAudioClip then
 * searches that table in order, and PieceTransfer keeps one further clip outside it.
 */
#include "audio/AudioClipSetting.h"

#include "audio/ClipSynth.h"

const char* AudioClipNameText(AudioClipName name) {
    // The order must match the enum. A string too few still compiles and leaves a null pointer at
    // the end.
    static const char* const kNames[kAudioClipNameCount] = {
        "ButtonClick",    "GameWin",       "LevelFailed",    "BGMHome",     "BGMGameplay",   "ClearTitle",
        "UnlockPlatform", "WoodBreak",     "ClearWoodBlock", "IceBreak",    "ClearIceBlock", "HammerBooster",
        "SwapBooster",    "RerollBooster", "BeginFillDecor", "OnFillDecor", "ItemDoneDecor", "OpenChest",
        "RewardPopup",    "FillLive",      "TileSort"};
    int i = static_cast<int>(name);
    return i >= 0 && i < kAudioClipNameCount ? kNames[i] : "?";
}

engine::AudioClipRef AudioClipSetting::GetAudioClip(AudioClipName name) const {
    for (const Entry& e : audioClipData)
        if (e.clipName == name) return e.audioClip;
    return nullptr;
}

const AudioClipSetting& AudioClipSetting::Default() {
    // The lambda runs once, on the first call; later calls return the same table.
    static const AudioClipSetting table = [] {
        AudioClipSetting s;
        for (int i = 0; i < kAudioClipNameCount; ++i) {
            auto name = static_cast<AudioClipName>(i);
            bool music = name == AudioClipName::BGMHome || name == AudioClipName::BGMGameplay;
            // Music is mostly low and slow: half the rate is plenty and makes it twice as fast.
            int rate = music ? synth::kSampleRate / 2 : synth::kSampleRate;
            // `name` is captured by value because the callback outlives this pass of the loop.
            s.audioClipData.push_back(
                {name, std::make_shared<engine::AudioClip>(
                           AudioClipNameText(name), rate, [name](int r) { return synth::Render(name, r); })});
        }
        return s;
    }();
    return table;
}

engine::AudioClipRef AudioClipSetting::PieceTransfer() {
    static const engine::AudioClipRef clip =
        std::make_shared<engine::AudioClip>("PieceTransfer", synth::kSampleRate, synth::RenderPieceTransfer);
    return clip;
}
