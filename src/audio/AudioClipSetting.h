// The clip table: which sound each AudioClipName plays. The clips are synthesised in code
// (audio/ClipSynth.h), so the game needs no audio files.
#pragma once

#include <vector>

#include "audio/AudioClipName.h"
#include "engine/platform/AudioOutput.h"

class AudioClipSetting {
  public:
    struct Entry {
        AudioClipName clipName;
        engine::AudioClipRef audioClip;
    };
    std::vector<Entry> audioClipData;

    // The clip of the first entry with that name, or null.
    engine::AudioClipRef GetAudioClip(AudioClipName name) const;

    // The game's table: one synthesised clip per name. Built once per process (the clips are
    // immutable and their samples are made on first play).
    static const AudioClipSetting& Default();

    // The transfer sound every piece carries as its own ("PieceTransfer", synth::RenderPieceTransfer);
    // one clip shared by all pieces.
    static engine::AudioClipRef PieceTransfer();
};
