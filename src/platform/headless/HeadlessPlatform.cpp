#include "platform/headless/HeadlessPlatform.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/platform/AudioOutput.h"
#include "engine/platform/Vibrator.h"
#include "engine/render/Font.h"
#include "engine/render/Renderer.h"
#include "platform/common/TtfRasterizer.h"
#include "platform/headless/ClockCommands.h"
#include "platform/headless/OffscreenRenderer.h"
#include "platform/headless/RecordingOutputs.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(Options options) : options_(options) {
    // The run starts at the real time of day, then time passes only with frames.
    clock_ = std::make_shared<engine::FakeClock>(engine::SystemClockSource().LocalNow(),
                                                 engine::SystemClockSource().UtcOffset());
    engine::Clock::SetSource(clock_);
    RegisterClockCommands(clock_);
    notifications_ = std::make_shared<FileNotificationStore>(FileNotificationStore::DefaultPath());
    engine::LocalNotificationService::Install(notifications_);
    engine::Screen::SetSize(options_.width, options_.height);
    engine::Screen::SetDpiScale(1);
    audio_ = std::make_shared<RecordingAudioOutput>();
    vibrator_ = std::make_shared<RecordingVibrator>();
    engine::Audio::SetOutput(audio_);
    engine::Haptics::SetVibrator(vibrator_);
    // Text measures the same as in a window; without the fonts the run goes on and only
    // screenshots fail (with the reason).
    fonts_ = TtfRasterizer::CreateDefault(&fontError_);
    if (fonts_)
        engine::Fonts::SetRasterizer(fonts_);
    else
        engine::Log::Info("headless: no text in screenshots: " + fontError_);
}

HeadlessPlatform::~HeadlessPlatform() {
    // The slots are shared by the whole process, so clock and audio output are reset only if they
    // are still the ones installed here; a replacement set in the meantime stays.
    if (engine::Clock::Source() == clock_) engine::Clock::ResetToSystem();
    engine::LocalNotificationService::Uninstall(notifications_.get());
    if (engine::Audio::SharedOutput() == audio_) engine::Audio::SetOutput(nullptr);
    engine::Haptics::SetVibrator(nullptr);
    renderer_.reset();
    if (fonts_) engine::Fonts::SetRasterizer(nullptr);
}

void HeadlessPlatform::AdvanceFrame() {
    // The step is fixed and independent of real time: at the default of 1/60, sixty calls move the
    // clock by one second however long they took.
    clock_->Advance(engine::TimeSpan::FromSeconds(options_.frameTime));
}

bool HeadlessPlatform::Render(engine::World& world, std::string* error) {
    // Refuses to draw without fonts and passes on the reason kept from the constructor.
    if (!fonts_) {
        if (error) *error = fontError_;
        return false;
    }
    int w = engine::Screen::width(), h = engine::Screen::height();
    // The renderer is made on first use, kept between calls, and replaced when the screen size has
    // changed. If creation fails the pointer is left null, so the next call tries again.
    if (!renderer_ || renderer_->width() != w || renderer_->height() != h) {
        renderer_ = OffscreenRenderer::Create(w, h, error);
        if (!renderer_) return false;
    }
    engine::Renderer::Build(world, list_);
    return renderer_->Render(list_, engine::Color::Black(), error);
}

bool HeadlessPlatform::Screenshot(engine::World& world, const std::string& path, std::string* error) {
    // The order matters: `Render` returns true only with a renderer in place, so the pointer is
    // not null when the PNG is written.
    return Render(world, error) && renderer_->SavePng(path, error);
}

}  // namespace platform
