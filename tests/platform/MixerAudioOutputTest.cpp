// The SDL2_mixer output on SDL's dummy audio driver (no sound card needed): clips are resampled
// by pitch, music starts, pauses, resumes and stops at once.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/desktop/MixerAudioOutput.h"

namespace {

TEST(MixerAudio, Resample_PitchChangesLengthAndChannelsAreInterleaved) {
    std::vector<int16_t> ramp(1000);
    for (int k = 0; k < 1000; ++k) ramp[static_cast<std::size_t>(k)] = static_cast<int16_t>(k * 10);
    struct Case {
        int fromRate, toRate, channels;
        float pitch;
        std::size_t frames;
    } cases[] = {
        {44100, 44100, 1, 1.0f, 1000}, {44100, 44100, 2, 1.0f, 1000}, {22050, 44100, 2, 1.0f, 2000},
        {44100, 44100, 2, 2.0f, 500},  {44100, 44100, 1, 0.5f, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromRate << "->" << c.toRate << " x" << c.pitch);
        auto out = platform::MixerAudioOutput::Resample(ramp, c.fromRate, c.toRate, c.channels, c.pitch);
        ASSERT_EQ(out.size(), c.frames * static_cast<std::size_t>(c.channels));
        if (c.channels == 2) {
            EXPECT_EQ(out[10], out[11]) << "both channels carry the same sample";
        }
        // The ramp stays a rising ramp, read at the pitch's speed.
        std::size_t mid = c.frames / 2 * static_cast<std::size_t>(c.channels);
        double expected = 10.0 * (c.frames / 2) * c.fromRate * c.pitch / c.toRate;
        EXPECT_NEAR(out[mid], expected, 10.0);
    }
    EXPECT_TRUE(platform::MixerAudioOutput::Resample({}, 44100, 44100, 2, 1).empty());
    EXPECT_TRUE(platform::MixerAudioOutput::Resample(ramp, 44100, 44100, 2, 0).empty());
}

TEST(MixerAudio, Music_StartsPausesResumesAndStopsOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto out = platform::MixerAudioOutput::Open(&error);
    ASSERT_TRUE(out) << error;
    auto clip = std::make_shared<engine::AudioClip>("tone", 22050, std::vector<int16_t>(22050, 1000));
    EXPECT_FALSE(out->IsMusicPlaying());
    out->PlayMusic(clip, true);
    EXPECT_TRUE(out->IsMusicPlaying());
    out->PauseMusic();
    EXPECT_FALSE(out->IsMusicPlaying());
    out->ResumeMusic();
    EXPECT_TRUE(out->IsMusicPlaying());
    out->PlayEffect(clip, 1.5f);  // overlaps; the music goes on
    EXPECT_TRUE(out->IsMusicPlaying());
    out->StopMusic();
    EXPECT_FALSE(out->IsMusicPlaying());
    out->ResumeMusic();
    EXPECT_FALSE(out->IsMusicPlaying()) << "a stopped track does not resume";
}

}  // namespace
