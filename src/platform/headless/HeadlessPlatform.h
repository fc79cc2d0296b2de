// The platform without a window: a virtual wall clock that moves with the frames, a fixed screen
// size, silent sound and vibration outputs that record what the game asked for, and (for
// screenshots) an off-screen software renderer drawing the same draw list a window would.
#pragma once

#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/time/Clock.h"
#include "platform/common/NotificationStore.h"

namespace engine {
class World;
}

namespace platform {

class OffscreenRenderer;
class RecordingAudioOutput;
class RecordingVibrator;
class TtfRasterizer;

class HeadlessPlatform {
  public:
    struct Options {
        int width = 540;
        int height = 960;
        double frameTime = 1.0 / 60.0;
    };
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform();
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    double frameTime() const { return options_.frameTime; }
    // Moves the virtual wall clock by one frame; call before stepping the world.
    void AdvanceFrame();
    engine::FakeClock& clock() { return *clock_; }
    // Local notifications are kept in the data folder's schedule file and never shown.
    FileNotificationStore& notifications() { return *notifications_; }

    RecordingAudioOutput& audio() { return *audio_; }
    RecordingVibrator& vibrator() { return *vibrator_; }

    // Builds the world's draw list and draws it off-screen at the screen's size.
    bool Render(engine::World& world, std::string* error);
    // Render, then write a PNG.
    bool Screenshot(engine::World& world, const std::string& path, std::string* error);
    // The renderer of the last Render (null before the first).
    OffscreenRenderer* renderer() { return renderer_.get(); }
    const engine::DrawList& drawList() const { return list_; }

  private:
    Options options_;
    std::shared_ptr<engine::FakeClock> clock_;
    std::shared_ptr<FileNotificationStore> notifications_;
    std::shared_ptr<RecordingAudioOutput> audio_;
    std::shared_ptr<RecordingVibrator> vibrator_;
    std::shared_ptr<TtfRasterizer> fonts_;
    std::string fontError_;
    std::unique_ptr<OffscreenRenderer> renderer_;
    engine::DrawList list_;
};

}  // namespace platform
