// The platform without a window: a virtual wall clock that moves with the frames, a fixed screen
// size and (for screenshots) an off-screen software renderer.
#pragma once

#include <memory>

#include "engine/Clock.h"

namespace platform {

class HeadlessPlatform {
public:
    struct Options {
        int width = 540;
        int height = 960;
        double frameTime = 1.0 / 60.0;
    };
    explicit HeadlessPlatform(Options options);
    ~HeadlessPlatform();

    double frameTime() const { return options_.frameTime; }
    // Moves the virtual wall clock by one frame; call before stepping the world.
    void AdvanceFrame();
    engine::FakeClock& clock() { return *clock_; }

private:
    Options options_;
    std::shared_ptr<engine::FakeClock> clock_;
};

}  // namespace platform
