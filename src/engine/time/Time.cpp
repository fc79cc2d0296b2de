/*
 * Advances one shared clock per frame: real time adds up uncapped, while game time uses a step
 * capped at maximumDeltaTime, then scaled.
 */
#include "engine/time/Time.h"

#include <algorithm>

namespace engine {

void Time::Reset() {
    s_ = State{};
}

void Time::BeginFrame(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    s_.realtime += realSeconds;
    float step = std::min(static_cast<float>(realSeconds), s_.maximumDeltaTime);
    s_.unscaledDeltaTime = step;
    s_.deltaTime = step * s_.timeScale;
    s_.unscaledTime += step;
    s_.time += s_.deltaTime;
    ++s_.frameCount;
}

}  // namespace engine
