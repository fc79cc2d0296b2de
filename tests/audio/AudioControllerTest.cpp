// The sound service: its three switches and their preferences, music that follows the music
// switch at once, delayed effects that read the effects switch when they play, vibration, and the
// synthesised clip table.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "audio/AudioController.h"
#include "audio/ClipSynth.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/Vibrator.h"
#include "platform/headless/RecordingOutputs.h"
#include "support/WorldFixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture that swaps the engine's sound and vibration outputs for recorders, so a test reads what
// the controller asked for instead of hearing it. Make builds the controller in the current world;
// Restart stands for a new run of the app. The recorders outlive Restart, so calls from before it
// stay in their lists until ClearCalls.
class Audio : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        // Process id and test name together keep tests that run side by side out of each other's
        // preferences file.
        dir = fs::temp_directory_path() / ("hexstack-audio-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same name may have left, so every test starts with
        // an empty folder.
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Paths::SetPersistentDataPath(dir.string());
        engine::Prefs::ResetForTests();
        output = std::make_shared<platform::RecordingAudioOutput>();
        vibrator = std::make_shared<platform::RecordingVibrator>();
        engine::Audio::SetOutput(output);
        engine::Haptics::SetVibrator(vibrator);
        // The base comes last, so whatever it builds already finds the recorders and the empty
        // preferences.
        WorldTest::SetUp();
    }
    void TearDown() override {
        // The base goes first, while the outputs and the data folder are still in place; the
        // folder is deleted last.
        WorldTest::TearDown();
        engine::Audio::SetOutput(nullptr);
        engine::Haptics::SetVibrator(nullptr);
        engine::Prefs::ResetForTests();
        engine::Paths::SetPersistentDataPath("");
        fs::remove_all(dir);
    }
    AudioController* Make() {
        AudioController* a = world->Create("Services")->Add<AudioController>();
        // One frame runs before the pointer is handed out, so the controller's first-frame work is
        // done when the test uses it.
        Frames(1);
        return a;
    }
    // A new run on the same data folder: preferences read back from the file.
    AudioController* Restart() {
        // The old world must be gone before the preferences are read again, as at a real exit.
        // Controller pointers taken earlier belong to that world, so callers have to go on with
        // the returned one.
        world.reset();
        engine::Prefs::Reload();
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        return Make();
    }

    fs::path dir;
    std::shared_ptr<platform::RecordingAudioOutput> output;
    std::shared_ptr<platform::RecordingVibrator> vibrator;
};

TEST_F(Audio, Switches_AFreshInstallHasEverythingOn) {
    AudioController* a = Make();
    EXPECT_TRUE(a->Music());
    EXPECT_TRUE(a->SFX());
    EXPECT_TRUE(a->Vibration());
    // The flags are the inverse of the getters: a switch that is on has its mute flag false.
    EXPECT_FALSE(a->isMusicMute);
    EXPECT_FALSE(a->isSfxMute);
    EXPECT_FALSE(a->isVibrationOff);
    EXPECT_EQ(AudioController::Instance(), a);
    a->PlaySfx(AudioClipName::ButtonClick);
    a->Vibrate();
    EXPECT_EQ(output->Effects(), std::vector<std::string>{"ButtonClick"});
    EXPECT_EQ(vibrator->calls(), std::vector<int>{120});
}

TEST_F(Audio, Switches_PersistUnderTheirKeysAndComeBackOnTheNextRun) {
    struct Case {
        const char* key;
        void (*flip)(AudioController&);
        // A pointer to the flag lets the loop below check one row's switch against the flags of
        // all the others.
        bool AudioController::*flag;
    } cases[] = {
        {"music_audio", [](AudioController& a) { a.Music(false); }, &AudioController::isMusicMute},
        {"sfx_audio", [](AudioController& a) { a.SFX(false); }, &AudioController::isSfxMute},
        {"vibration", [](AudioController& a) { a.Vibration(false); }, &AudioController::isVibrationOff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Without this the switch turned off by the previous row would still be off, and the count
        // of switches that are off would exceed 1.
        engine::Prefs::DeleteAll();
        AudioController* a = Restart();
        c.flip(*a);
        EXPECT_TRUE(a->*c.flag);
        // The default of -1 tells a key that was never written from a stored 0.
        EXPECT_EQ(engine::Prefs::GetInt(c.key, -1), 0);
        a = Restart();
        EXPECT_TRUE(a->*c.flag) << "read back from the preferences";
        int off = 0;
        for (const Case& other : cases) off += (a->*other.flag) ? 1 : 0;
        EXPECT_EQ(off, 1) << "only this switch is off";
    }
}

TEST_F(Audio, Music_TurningItOffStopsTheTrackAtOnceAndOnStartsItAgain) {
    AudioController* a = Make();
    a->PlayMusic(AudioClipName::BGMHome, true);
    ASSERT_TRUE(output->IsMusicPlaying());
    EXPECT_EQ(a->currentMusic, static_cast<int>(AudioClipName::BGMHome));
    a->Music(false);
    EXPECT_FALSE(output->IsMusicPlaying()) << "stopped in the same call, without a frame";
    EXPECT_EQ(output->calls().back().what, "stop");
    Frames(10);
    EXPECT_FALSE(output->IsMusicPlaying());
    // PlayMusic is not called again, so the controller itself must remember the track and that it
    // loops.
    a->Music(true);
    EXPECT_TRUE(output->IsMusicPlaying());
    EXPECT_EQ(output->calls().back().what, "music");
    EXPECT_EQ(output->calls().back().clip, "BGMHome");
    EXPECT_TRUE(output->calls().back().loop);
}

TEST_F(Audio, Music_AMutedPlayerHearsNothingUntilMusicIsTurnedOn) {
    // Written before Make, so the controller meets the muted setting when it starts.
    engine::Prefs::SetInt("music_audio", 0);
    AudioController* a = Make();
    // The request makes no sound but is not lost: turning music on below starts this very track.
    a->PlayMusic(AudioClipName::BGMHome, true);
    EXPECT_FALSE(output->IsMusicPlaying());
    a->Music(true);
    EXPECT_TRUE(output->IsMusicPlaying());
    EXPECT_EQ(output->music()->name(), "BGMHome");
    a->PauseMusic();
    EXPECT_FALSE(output->IsMusicPlaying());
    a->UnPauseMusic();
    EXPECT_TRUE(output->IsMusicPlaying());
}

TEST_F(Audio, Effects_ADelayedEffectReadsTheSwitchWhenItPlays) {
    struct Case {
        const char* what;
        bool muteAfterQueueing;
        std::vector<std::string> heard;
    } cases[] = {
        {"left on", false, {"TileSort"}},
        {"muted while it waits", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Prefs::DeleteAll();
        AudioController* a = Restart();
        // Restart keeps the same recorder, so the previous row's effect would otherwise be counted
        // here too.
        output->ClearCalls();
        a->PlaySfxDelay(AudioClipName::TileSort, 0.5f, 1.3f);
        if (c.muteAfterQueueing) a->SFX(false);
        // 0.4 s is short of the 0.5 s delay; the further 0.2 s below brings the time to 0.6 s,
        // just past it.
        Seconds(0.4);
        EXPECT_TRUE(output->Effects().empty()) << "not before its delay";
        Seconds(0.2);
        EXPECT_EQ(output->Effects(), c.heard);
        // The muted row plays no effect, so there is no pitch to read.
        if (!c.heard.empty()) {
            EXPECT_FLOAT_EQ(output->calls().back().pitch, 1.3f);
        }
    }
}

TEST_F(Audio, Effects_ARisingSequencePlaysInOrderWithItsPitches) {
    AudioController* a = Make();
    // Delays are 0, 0.3, 0.6, 0.9 and 1.2 s with pitches 1.0 to 1.4, so the 1.5 s below cover the
    // last one.
    for (int k = 0; k < 5; ++k) a->PlaySfxDelay(AudioClipName::TileSort, 0.3f * k, 1.0f + 0.1f * k);
    Seconds(1.5);
    ASSERT_EQ(output->Effects().size(), 5u);
    // calls() lists music and stops as well; index k matches effect k only because this test plays
    // nothing else.
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(output->calls()[static_cast<std::size_t>(k)].pitch, 1.0f + 0.1f * k, 1e-5);
}

TEST_F(Audio, Vibrate_DoesNothingWhenVibrationIsOff) {
    AudioController* a = Make();
    a->Vibration(false);
    a->Vibrate();
    EXPECT_TRUE(vibrator->calls().empty());
    a->Vibration(true);
    a->Vibrate();
    // A single entry shows that the call made while vibration was off was dropped, not kept for
    // later.
    EXPECT_EQ(vibrator->calls(), std::vector<int>{120});
}

TEST_F(Audio, Clips_EveryClipIsHandedToTheOutputToPrepareMusicFirst) {
    Make();
    const std::vector<std::string>& prepared = output->prepared();
    // The extra one is PieceTransfer, which has no entry in the AudioClipName enum.
    ASSERT_EQ(prepared.size(), static_cast<std::size_t>(kAudioClipNameCount) + 1);
    EXPECT_EQ(prepared[0], "BGMHome");
    EXPECT_EQ(prepared[1], "BGMGameplay");
    std::set<std::string> names(prepared.begin(), prepared.end());
    EXPECT_EQ(names.size(), prepared.size()) << "each once";
    for (int i = 0; i < kAudioClipNameCount; ++i)
        EXPECT_TRUE(names.count(AudioClipNameText(static_cast<AudioClipName>(i))));
    EXPECT_TRUE(names.count("PieceTransfer"));
}

TEST_F(Audio, Clips_EveryNameHasItsOwnAudibleSound) {
    const AudioClipSetting& table = AudioClipSetting::Default();
    // Holds whole sample vectors, so two names that share one sound collapse into one entry and
    // the count below falls short.
    std::set<std::vector<int16_t>> distinct;
    for (int i = 0; i < kAudioClipNameCount; ++i) {
        auto name = static_cast<AudioClipName>(i);
        SCOPED_TRACE(AudioClipNameText(name));
        engine::AudioClipRef clip = table.GetAudioClip(name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), AudioClipNameText(name));
        const auto& s = clip->Samples();
        bool music = name == AudioClipName::BGMHome || name == AudioClipName::BGMGameplay;
        if (music) {
            EXPECT_NEAR(clip->Seconds(), 16.0, 0.01) << "a loop of four four-second chords";
        } else {
            EXPECT_LT(clip->Seconds(), 2.0) << "effects are short";
        }
        EXPECT_GT(synth::Peak(s), 10000) << "loud enough to hear";
        EXPECT_LE(synth::Peak(s), 32767);
        distinct.insert(s);
    }
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kAudioClipNameCount));
    // A value outside the enum gives null rather than some default clip.
    EXPECT_EQ(table.GetAudioClip(static_cast<AudioClipName>(99)), nullptr);
    // The pieces' own transfer tick: short, audible, unlike every named clip, one clip for all.
    engine::AudioClipRef tick = AudioClipSetting::PieceTransfer();
    ASSERT_TRUE(tick);
    EXPECT_EQ(tick, AudioClipSetting::PieceTransfer());
    EXPECT_LT(tick->Seconds(), 0.2);
    EXPECT_GT(synth::Peak(tick->Samples()), 10000);
    // insert reports false when an equal sample vector is already in the set, so true means no
    // named clip sounds the same.
    EXPECT_TRUE(distinct.insert(tick->Samples()).second);
}

TEST_F(Audio, Clips_TheMusicLoopJoinsWithoutAClick) {
    const auto& s = AudioClipSetting::Default().GetAudioClip(AudioClipName::BGMHome)->Samples();
    // Also keeps front() and back() below from being called on an empty vector.
    ASSERT_GT(s.size(), 1000u);
    // Across the seam the wave moves no more than it does between neighbouring samples elsewhere.
    int seam = std::abs(int(s.front()) - int(s.back()));
    int largestStep = 0;
    // Starts at 1 because each sample is compared with the one before it. When the track loops,
    // the last sample is followed by the first, so that step is held to the same limit.
    for (std::size_t k = 1; k < s.size(); ++k)
        largestStep = std::max(largestStep, std::abs(int(s[k]) - int(s[k - 1])));
    EXPECT_LE(seam, largestStep);
}

}  // namespace
