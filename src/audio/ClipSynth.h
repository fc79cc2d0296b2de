// A tiny synthesiser for the game's sounds: tones with pitch glides and envelopes, filtered noise
// for breaks and cracks, and a calm looping music track. Everything is deterministic, so a clip
// sounds the same on every run.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/AudioClipName.h"

namespace synth {

constexpr int kSampleRate = 44100;

// Mono 16-bit samples of the sound for `name` at `sampleRate`.
std::vector<int16_t> Render(AudioClipName name, int sampleRate);

// The soft tick of a piece landing on another stack during a transfer. It is no named clip: every
// piece carries it as its own sound and plays it at a rising pitch as a group pours over.
std::vector<int16_t> RenderPieceTransfer(int sampleRate);

// Peak absolute sample (for tests).
int Peak(const std::vector<int16_t>& samples);

}  // namespace synth
