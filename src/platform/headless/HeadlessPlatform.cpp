#include "platform/headless/HeadlessPlatform.h"

#include "engine/Input.h"

namespace platform {

HeadlessPlatform::HeadlessPlatform(Options options) : options_(options) {
    // The run starts at the real time of day, then time passes only with frames.
    clock_ = std::make_shared<engine::FakeClock>(engine::SystemClockSource().LocalNow(),
                                                 engine::SystemClockSource().UtcOffset());
    engine::Clock::SetSource(clock_);
    engine::Screen::SetSize(options_.width, options_.height);
    engine::Screen::SetDpiScale(1);
}

HeadlessPlatform::~HeadlessPlatform() {
    if (engine::Clock::Source() == clock_) engine::Clock::ResetToSystem();
}

void HeadlessPlatform::AdvanceFrame() {
    clock_->Advance(engine::TimeSpan::FromSeconds(options_.frameTime));
}

}  // namespace platform
