// The SDL2_mixer output on SDL's dummy audio driver (no sound card needed): clips are resampled
// by pitch, music starts, pauses, resumes and stops at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/desktop/MixerAudioOutput.h"

namespace {

TEST(MixerAudio, Resample_PitchChangesLengthAndChannelsAreInterleaved) {
    std::vector<int16_t> ramp(1000);
    // The highest value is 9990, well inside 16 bits. Since a sample is ten times its index, a
    // value in the output tells which source position it was read from.
    for (int k = 0; k < 1000; ++k) ramp[static_cast<std::size_t>(k)] = static_cast<int16_t>(k * 10);
    struct Case {
        int fromRate, toRate, channels;
        float pitch;
        std::size_t frames;
    } cases[] = {
        {44100, 44100, 1, 1.0f, 1000}, {44100, 44100, 2, 1.0f, 1000}, {22050, 44100, 2, 1.0f, 2000},
        {44100, 44100, 2, 2.0f, 500},  {44100, 44100, 1, 0.5f, 2000},
    };
    // The output has 1000 x toRate / (fromRate x pitch) frames, times the channels. From 22050 to
    // 44100 that is 2000 frames; at pitch 2 it is 500.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromRate << "->" << c.toRate << " x" << c.pitch);
        auto out = platform::MixerAudioOutput::Resample(ramp, c.fromRate, c.toRate, c.channels, c.pitch);
        ASSERT_EQ(out.size(), c.frames * static_cast<std::size_t>(c.channels));
        if (c.channels == 2) {
            // Samples 10 and 11 are the left and right of frame 5.
            EXPECT_EQ(out[10], out[11]) << "both channels carry the same sample";
        }
        // The ramp stays a rising ramp, read at the pitch's speed.
        std::size_t mid = c.frames / 2 * static_cast<std::size_t>(c.channels);
        // Output frame f reads the source at f x fromRate x pitch / toRate. At pitch 2 the middle
        // frame 250 reads source sample 500, which holds 5000. The tolerance of 10 is one step of
        // the ramp.
        double expected = 10.0 * (c.frames / 2) * c.fromRate * c.pitch / c.toRate;
        EXPECT_NEAR(out[mid], expected, 10.0);
    }
    EXPECT_TRUE(platform::MixerAudioOutput::Resample({}, 44100, 44100, 2, 1).empty());
    // A pitch of 0 has no finite length, so it gives an empty result just as empty input does.
    EXPECT_TRUE(platform::MixerAudioOutput::Resample(ramp, 44100, 44100, 2, 0).empty());
}

TEST(MixerAudio, Music_StartsPausesResumesAndStopsOnTheDummyDriver) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto out = platform::MixerAudioOutput::Open(&error);
    ASSERT_TRUE(out) << error;
    // One second of a constant level: 22050 samples at 22050 a second.
    auto clip = std::make_shared<engine::AudioClip>("tone", 22050, std::vector<int16_t>(22050, 1000));
    EXPECT_FALSE(out->IsMusicPlaying());
    out->PlayMusic(clip, true);
    EXPECT_TRUE(out->IsMusicPlaying());
    out->PauseMusic();
    // Paused music counts as not playing, though it can still be resumed.
    EXPECT_FALSE(out->IsMusicPlaying());
    out->ResumeMusic();
    EXPECT_TRUE(out->IsMusicPlaying());
    out->PlayEffect(clip, 1.5f);  // overlaps; the music goes on
    EXPECT_TRUE(out->IsMusicPlaying());
    out->StopMusic();
    EXPECT_FALSE(out->IsMusicPlaying());
    // Unlike a pause, a stop forgets the track, so there is nothing left to resume.
    out->ResumeMusic();
    EXPECT_FALSE(out->IsMusicPlaying()) << "a stopped track does not resume";
}

TEST(MixerAudio, Prepare_MakesTheSamplesOffTheMainThreadInTheGivenOrder) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    auto out = platform::MixerAudioOutput::Open(&error);
    ASSERT_TRUE(out) << error;
    const std::thread::id mainThread = std::this_thread::get_id();
    // Counted up on the preparing thread, it gives each clip its place in the order in which the
    // samples were made.
    std::atomic<int> order{0};
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::vector<int> madeAt(3, -1);
    std::vector<bool> offMain(3, false);
    for (int i = 0; i < 3; ++i)
        clips.push_back(
            std::make_shared<engine::AudioClip>("clip" + std::to_string(i), 8000, [&, i](int rate) {
                madeAt[static_cast<std::size_t>(i)] = order++;
                offMain[static_cast<std::size_t>(i)] = std::this_thread::get_id() != mainThread;
                // A tenth of a second at the clip's rate: 8000 / 10 = 800 samples, the size
                // checked at the end.
                return std::vector<int16_t>(static_cast<std::size_t>(rate / 10), 500);
            }));
    out->Prepare({clips[2], clips[0], clips[1]});
    out.reset();  // closing the output waits for the preparation
    // The index is the clip and the value is its turn. Clip 2 was given first and has 0, clip 0
    // has 1 and clip 1 has 2.
    EXPECT_EQ(madeAt, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(offMain, (std::vector<bool>{true, true, true}));
    for (const auto& c : clips) EXPECT_EQ(c->Samples().size(), 800u);
}

// What decides between the real driver and the silent one: a playback card or a sound server's
// socket means sound may work; capture-only cards, control nodes and nothing at all do not.
TEST(MixerAudio, SoundDeviceLikely_NeedsAPlaybackCardOrASoundServer) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("hexstack-snd-" + std::to_string(::getpid()));
    struct Case {
        const char* what;
        // File names to create, in a folder that takes the place of /dev/snd and in one that takes
        // the place of the user's runtime folder. In ALSA's names a final p means playback and a
        // final c capture, so pcmC0D0p counts and pcmC0D0c does not.
        std::vector<std::string> devSnd, runtime;
        bool likely;
    } cases[] = {
        {"nothing at all", {}, {}, false},
        {"only control and capture nodes", {"controlC0", "pcmC0D0c", "timer"}, {}, false},
        {"a playback card", {"controlC0", "pcmC0D0p"}, {}, true},
        {"a pulse socket", {}, {"pulse/native"}, true},
        {"a pipewire socket", {}, {"pipewire-0"}, true},
        {"an unrelated runtime folder", {}, {"dbus-1/session"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from empty folders keeps an earlier row's files from deciding this one.
        fs::remove_all(root);
        fs::create_directories(root / "snd");
        fs::create_directories(root / "run");
        // Plain files are enough here: the answer depends on the names found, not on real devices
        // or sockets.
        for (const auto& n : c.devSnd) std::ofstream(root / "snd" / n).put('x');
        for (const auto& n : c.runtime) {
            // A name such as pulse/native needs its folder made first.
            fs::create_directories((root / "run" / n).parent_path());
            std::ofstream(root / "run" / n).put('x');
        }
        EXPECT_EQ(
            platform::MixerAudioOutput::SoundDeviceLikely((root / "snd").string(), (root / "run").string()),
            c.likely);
    }
    // A missing sound folder and an empty runtime path mean no device, not an error.
    EXPECT_FALSE(platform::MixerAudioOutput::SoundDeviceLikely((root / "missing").string(), ""));
    fs::remove_all(root);
}

}  // namespace
