/*
 * Computes the game's sounds as 16-bit samples. Render picks a recipe by clip name; the recipe
 * mixes tones, plucks and noise into a float Buffer, and Finish scales the sum to a chosen peak.
 * Times are in seconds and pitches in Hz or note numbers, so a recipe works at any sample rate.
 * Nothing is kept between calls and the noise is seeded, so the same name and rate give the same
 * samples.
 */
#include "audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace synth {

namespace {

constexpr double kTau = 6.283185307179586;

enum class Wave { Sine, Triangle, Soft };  // Soft: sine with a touch of the octave, warmer

// The result stays within -1 to 1. Triangle works because asin of a sine moves in straight lines
// between -pi/2 and pi/2, which 2/pi scales to 1; Soft adds weights of 0.8 and 0.2.
double Osc(Wave w, double phase) {
    double s = std::sin(phase);
    switch (w) {
        case Wave::Sine:
            return s;
        case Wave::Triangle:
            return (2.0 / 3.14159265) * std::asin(s);
        case Wave::Soft:
            return 0.8 * s + 0.2 * std::sin(2 * phase);
    }
    return s;
}

// Note 69 is 440 Hz and 12 steps double the frequency: 81 gives 880 Hz, 60 about 261.6 Hz.
double NoteHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A buffer of float samples that voices are mixed into. With `wrap`, writes past the end come
// round to the start, so the tails of a loop's last notes ring into its first bar seamlessly.
struct Buffer {
    int rate;
    std::vector<float> s;
    bool wrap = false;
    // The extra sample makes up for the truncation and keeps the buffer from being empty, which
    // Add's modulo needs: 0.5 s at 22050 gives 11026 samples.
    Buffer(int sampleRate, double seconds, bool wrapAround = false)
        : rate(sampleRate), s(static_cast<std::size_t>(seconds * sampleRate) + 1, 0.0f), wrap(wrapAround) {}
    void Add(long i, double v) {
        long n = static_cast<long>(s.size());
        // In C++ the remainder keeps the sign, so n is added and the modulo taken again: with n =
        // 100, 103 becomes 3 and -3 becomes 97.
        if (wrap) i = ((i % n) + n) % n;
        // Without wrap, samples outside the buffer are dropped, so a voice may run past the end.
        if (i >= 0 && i < n) s[static_cast<std::size_t>(i)] += static_cast<float>(v);
    }

    // A tone gliding from f0 to f1 (exponentially), with a linear attack and an exponential decay
    // (`decay` seconds to fall to about a third); `release` fades the last part out.
    void Tone(double start, double dur, double f0, double f1, double amp, Wave w = Wave::Sine,
              double attack = 0.005, double decay = 1e9, double vibrato = 0) {
        long first = static_cast<long>(start * rate);
        long count = static_cast<long>(dur * rate);
        double phase = 0;
        for (long k = 0; k < count; ++k) {
            double t = static_cast<double>(k) / rate;
            double u = dur > 0 ? t / dur : 0;
            // Equal times give equal musical steps: from 420 to 840 Hz the halfway point is about
            // 594, not 630. Both frequencies must be above zero.
            double f = f0 * std::pow(f1 / f0, u);
            if (vibrato > 0) f *= 1 + vibrato * std::sin(kTau * 5.5 * t);
            // The phase is summed step by step, not computed as f * t, so that the wave stays
            // continuous while f changes.
            phase += kTau * f / rate;
            // The lower limit on the attack avoids dividing by zero. With the default decay of 1e9
            // the exponential stays at practically 1.
            double env = std::min(1.0, t / std::max(attack, 1e-4)) * std::exp(-t / decay);
            // The fade takes the last 20 ms, or 30 % of a tone too short for that: 15 ms of a 50
            // ms tone. Ending near zero avoids a click.
            double tail = std::min(1.0, (dur - t) / std::min(0.02, dur * 0.3));
            Add(first + k, amp * env * std::max(0.0, tail) * Osc(w, phase));
        }
    }

    // Noise through a one-pole low-pass (cutoff in Hz); `high` keeps what the filter removes instead.
    void Noise(double start, double dur, double amp, double cutoff, double decay, bool high = false,
               unsigned seed = 1) {
        long first = static_cast<long>(start * rate);
        long count = static_cast<long>(dur * rate);
        // The share of the gap to the input that the filter closes per sample: 1400 Hz at a rate
        // of 44100 gives about 0.18. A higher cutoff follows the noise more closely.
        double a = 1 - std::exp(-kTau * cutoff / rate);
        double lp = 0;
        unsigned x = seed * 2654435761u + 12345u;
        for (long k = 0; k < count; ++k) {
            // Unsigned overflow wraps by definition, so a seed gives the same noise on every run.
            x = x * 1664525u + 1013904223u;
            // Drops the low 8 bits, the least random ones of such a generator, and maps the other
            // 24 to the range from -1 up to just below 1.
            double n = static_cast<double>(x >> 8) / static_cast<double>(1u << 24) * 2 - 1;
            lp += a * (n - lp);
            double t = static_cast<double>(k) / rate;
            double env = std::min(1.0, t / 0.002) * std::exp(-t / decay);
            Add(first + k, amp * env * (high ? n - lp : lp));
        }
    }

    std::vector<int16_t> Finish(double peak) const {
        // Starting above zero keeps a silent buffer from dividing by zero; it comes out as zeros.
        float m = 1e-9f;
        for (float v : s) m = std::max(m, std::fabs(v));
        // The loudest sample lands on `peak`: 0.7 gives about 22937. The amplitudes in a recipe
        // therefore set only the balance between its voices, not the loudness of the clip.
        double g = peak * 32767.0 / m;
        std::vector<int16_t> out(s.size());
        for (std::size_t k = 0; k < s.size(); ++k)
            out[k] = static_cast<int16_t>(std::lround(std::clamp(s[k] * g, -32767.0, 32767.0)));
        return out;
    }
};

// A plucked note: quick attack, ringing decay.
void Pluck(Buffer& b, double start, int midi, double amp, double decay = 0.35, double dur = 0.9) {
    double f = NoteHz(midi);
    b.Tone(start, dur, f, f, amp, Wave::Soft, 0.004, decay);
    // A faint octave that dies away twice as fast, so it brightens mainly the start of the note.
    b.Tone(start, dur * 0.6, f * 2, f * 2, amp * 0.15, Wave::Sine, 0.004, decay * 0.5);
}

// A calm loop: four chords of four seconds, soft pads, a slow arpeggio and a round bass.
std::vector<int16_t> Music(int rate, const int (&roots)[4], const int (&chords)[4][4]) {
    const double bar = 4.0;
    // Four bars make 16 seconds. Wrapping is needed because the last pads start at 12 s and last
    // 4.8 s: their final 0.8 s goes to the start of the loop.
    Buffer b(rate, bar * 4, true);
    for (int c = 0; c < 4; ++c) {
        double t0 = c * bar;
        for (int n = 0; n < 4; ++n) {
            double f = NoteHz(chords[c][n]);
            // Long pads, slightly detuned pairs; their release rings into the next chord.
            b.Tone(t0, bar + 0.8, f, f, 0.10, Wave::Sine, 0.9, 6.0);
            // The 0.3 % offset makes the pair beat slowly: 440 against about 441.3 Hz swells
            // roughly 1.3 times a second.
            b.Tone(t0, bar + 0.8, f * 1.003, f * 1.003, 0.06, Wave::Sine, 1.1, 6.0);
        }
        double bass = NoteHz(roots[c]);
        b.Tone(t0, 1.9, bass, bass, 0.22, Wave::Soft, 0.03, 1.2);
        b.Tone(t0 + 2.0, 1.9, bass, bass, 0.16, Wave::Soft, 0.03, 1.2);
        // Eighth notes up and down the chord, an octave up.
        static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 2, 0};
        // Eight notes half a second apart fill the bar, the first and fifth louder. The chord {60,
        // 64, 67, 71} is played as 72, 76, 79, 83, 79, 76, 79, 72.
        for (int e = 0; e < 8; ++e) {
            int midi = chords[c][kPattern[e]] + 12;
            Pluck(b, t0 + e * 0.5, midi, e % 4 == 0 ? 0.13 : 0.09, 0.45, 1.2);
        }
    }
    return b.Finish(0.55);
}

}  // namespace

int Peak(const std::vector<int16_t>& samples) {
    int p = 0;
    // Widened to int first, because the absolute value of -32768 does not fit in 16 bits. No
    // samples give 0.
    for (int16_t v : samples) p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

// Has a function of its own because this sound has no AudioClipName;
// AudioClipSetting::PieceTransfer uses it as the clip's callback.
std::vector<int16_t> RenderPieceTransfer(int rate) {
    Buffer b(rate, 0.09);
    b.Tone(0, 0.09, 1250, 1050, 0.6, Wave::Soft, 0.001, 0.025);
    b.Noise(0, 0.012, 0.2, 5000, 0.003, false, 41);
    return b.Finish(0.6);
}

std::vector<int16_t> Render(AudioClipName name, int rate) {
    switch (name) {
        case AudioClipName::ButtonClick: {
            Buffer b(rate, 0.08);
            b.Tone(0, 0.08, 1100, 700, 0.8, Wave::Sine, 0.001, 0.02);
            b.Noise(0, 0.01, 0.3, 6000, 0.003);
            return b.Finish(0.7);
        }
        case AudioClipName::GameWin: {
            Buffer b(rate, 1.5);
            const int notes[4] = {72, 76, 79, 84};
            // The notes start at 0, 0.11, 0.22 and 0.33 s; the same four then sound together as a
            // chord from 0.45 s to the end of the buffer.
            for (int k = 0; k < 4; ++k) Pluck(b, 0.11 * k, notes[k], 0.5, 0.3, 0.5);
            for (int n : {72, 76, 79, 84})
                b.Tone(0.45, 1.05, NoteHz(n), NoteHz(n), 0.22, Wave::Triangle, 0.02, 0.5);
            b.Noise(0.45, 0.6, 0.05, 9000, 0.15, true, 7);
            return b.Finish(0.8);
        }
        case AudioClipName::LevelFailed: {
            Buffer b(rate, 1.2);
            const int notes[3] = {67, 63, 60};
            // Three falling notes; the last also slides down to 0.94 of its pitch, about a
            // semitone.
            for (int k = 0; k < 3; ++k)
                b.Tone(0.22 * k, 0.5, NoteHz(notes[k]), NoteHz(notes[k]) * (k == 2 ? 0.94 : 1.0), 0.5,
                       Wave::Triangle, 0.01, 0.35);
            b.Tone(0.66, 0.54, NoteHz(48), NoteHz(46), 0.3, Wave::Soft, 0.02, 0.4);
            return b.Finish(0.7);
        }
        case AudioClipName::BGMHome: {
            // Each root belongs to the chord at the same index and is the bass below it, so the
            // two tables must be reordered together.
            static const int roots[4] = {36, 33, 29, 31};  // C A F G
            static const int chords[4][4] = {
                {60, 64, 67, 71}, {57, 60, 64, 67}, {53, 57, 60, 64}, {55, 59, 62, 64}};
            return Music(rate, roots, chords);
        }
        case AudioClipName::BGMGameplay: {
            static const int roots[4] = {33, 29, 36, 31};
            static const int chords[4][4] = {
                {57, 60, 64, 67}, {53, 57, 60, 65}, {55, 60, 64, 67}, {55, 59, 62, 67}};
            return Music(rate, roots, chords);
        }
        case AudioClipName::ClearTitle: {
            Buffer b(rate, 0.4);
            b.Tone(0, 0.4, 880, 990, 0.5, Wave::Sine, 0.002, 0.12);
            // Starts at 1.5 times the first tone's pitch, a fifth above it, and 0.03 s later; both
            // end at 0.4 s.
            b.Tone(0.03, 0.37, 1320, 1480, 0.3, Wave::Sine, 0.002, 0.1);
            b.Noise(0, 0.05, 0.15, 8000, 0.015, true, 3);
            return b.Finish(0.75);
        }
        case AudioClipName::UnlockPlatform: {
            Buffer b(rate, 0.5);
            b.Noise(0, 0.03, 0.4, 3000, 0.008, false, 11);
            b.Tone(0.0, 0.05, 300, 200, 0.4, Wave::Triangle, 0.001, 0.02);
            Pluck(b, 0.06, 79, 0.45, 0.18, 0.3);
            Pluck(b, 0.16, 86, 0.45, 0.25, 0.34);
            return b.Finish(0.75);
        }
        case AudioClipName::WoodBreak: {
            Buffer b(rate, 0.22);
            b.Tone(0, 0.18, 180, 110, 0.7, Wave::Soft, 0.001, 0.05);
            b.Noise(0, 0.2, 0.8, 1400, 0.04, false, 5);
            return b.Finish(0.75);
        }
        case AudioClipName::ClearWoodBlock: {
            Buffer b(rate, 0.45);
            // Three bursts 70 ms apart, each quieter and duller: amplitudes 0.8, 0.6, 0.4 and
            // cutoffs 1600, 1300, 1000 Hz. A seed for each keeps them from being copies of one
            // another.
            for (int k = 0; k < 3; ++k)
                b.Noise(0.07 * k, 0.25, 0.8 - 0.2 * k, 1600 - 300 * k, 0.05, false, 20u + k);
            b.Tone(0, 0.3, 140, 70, 0.7, Wave::Soft, 0.001, 0.08);
            return b.Finish(0.8);
        }
        case AudioClipName::IceBreak: {
            Buffer b(rate, 0.22);
            b.Noise(0, 0.2, 0.8, 3000, 0.03, true, 9);
            b.Tone(0, 0.2, 2600, 2300, 0.35, Wave::Sine, 0.001, 0.05);
            return b.Finish(0.7);
        }
        case AudioClipName::ClearIceBlock: {
            Buffer b(rate, 0.55);
            b.Noise(0, 0.3, 0.7, 2500, 0.06, true, 13);
            const double pings[5] = {2900, 3500, 2500, 4100, 3200};
            // The last ping starts at 0.28 s and would end at 0.58 s; Add drops what lies beyond
            // the buffer, by then decayed to about 1 %.
            for (int k = 0; k < 5; ++k)
                b.Tone(0.04 + 0.06 * k, 0.3, pings[k], pings[k] * 0.97, 0.25, Wave::Sine, 0.001, 0.06);
            return b.Finish(0.75);
        }
        case AudioClipName::HammerBooster: {
            Buffer b(rate, 0.4);
            // All three voices start at 0, so they are heard as one blow: a deep falling thud,
            // low-passed noise and a short knock.
            b.Tone(0, 0.35, 120, 55, 0.9, Wave::Soft, 0.001, 0.1);
            b.Noise(0, 0.15, 0.6, 2500, 0.03, false, 17);
            b.Tone(0, 0.08, 900, 500, 0.2, Wave::Triangle, 0.001, 0.02);
            return b.Finish(0.85);
        }
        case AudioClipName::SwapBooster: {
            Buffer b(rate, 0.4);
            // One tone rises while the other falls over the same range; they cross halfway, at
            // 0.18 s, near 676 Hz.
            b.Tone(0, 0.36, 520, 880, 0.35, Wave::Sine, 0.03, 0.3);
            b.Tone(0, 0.36, 880, 520, 0.35, Wave::Sine, 0.03, 0.3);
            b.Noise(0, 0.36, 0.2, 2000, 0.15, true, 19);
            return b.Finish(0.7);
        }
        case AudioClipName::RerollBooster: {
            Buffer b(rate, 0.45);
            const int notes[5] = {72, 74, 76, 79, 81};
            for (int k = 0; k < 5; ++k) Pluck(b, 0.055 * k, notes[k], 0.35, 0.06, 0.18);
            b.Noise(0, 0.3, 0.12, 5000, 0.08, true, 23);
            return b.Finish(0.7);
        }
        case AudioClipName::BeginFillDecor: {
            Buffer b(rate, 0.45);
            b.Tone(0, 0.45, 300, 620, 0.5, Wave::Soft, 0.05, 0.4);
            return b.Finish(0.6);
        }
        case AudioClipName::OnFillDecor: {
            Buffer b(rate, 0.18);
            Pluck(b, 0, 88, 0.5, 0.05, 0.18);
            return b.Finish(0.55);
        }
        case AudioClipName::ItemDoneDecor: {
            Buffer b(rate, 1.0);
            const int notes[5] = {79, 83, 86, 91, 95};
            for (int k = 0; k < 5; ++k) Pluck(b, 0.07 * k, notes[k], 0.35, 0.25, 0.6);
            b.Noise(0.1, 0.8, 0.06, 10000, 0.25, true, 29);
            return b.Finish(0.75);
        }
        case AudioClipName::OpenChest: {
            Buffer b(rate, 0.9);
            // The last argument is vibrato: the pitch wavers by 4 % either way until the chord
            // enters at 0.28 s.
            b.Tone(0, 0.3, 180, 260, 0.3, Wave::Triangle, 0.02, 0.2, 0.04);
            for (int n : {72, 76, 79, 84})
                b.Tone(0.28, 0.62, NoteHz(n), NoteHz(n), 0.2, Wave::Soft, 0.005, 0.3);
            b.Noise(0.28, 0.5, 0.08, 9000, 0.12, true, 31);
            return b.Finish(0.8);
        }
        case AudioClipName::RewardPopup: {
            Buffer b(rate, 0.55);
            Pluck(b, 0, 84, 0.45, 0.12, 0.25);
            // Seven semitones above the first note and longer; it ends exactly with the buffer,
            // 0.12 + 0.43 = 0.55 s.
            Pluck(b, 0.12, 91, 0.5, 0.25, 0.43);
            return b.Finish(0.75);
        }
        case AudioClipName::FillLive: {
            Buffer b(rate, 0.42);
            b.Tone(0, 0.4, 420, 840, 0.6, Wave::Soft, 0.01, 0.25, 0.02);
            return b.Finish(0.65);
        }
        case AudioClipName::TileSort: {
            Buffer b(rate, 0.13);
            // Built like RenderPieceTransfer, a short tone with a tick of noise at its start, but
            // lower and longer.
            b.Tone(0, 0.13, 560, 500, 0.7, Wave::Soft, 0.001, 0.03);
            b.Noise(0, 0.015, 0.25, 4000, 0.004, false, 37);
            return b.Finish(0.7);
        }
    }
    // Reached only by a value outside the enum, which gives no samples.
    return {};
}

}  // namespace synth
