// Frame time as the game sees it. The world advances it once per frame with the real seconds that
// passed (from the platform's clock, or the headless driver's virtual clock).
#pragma once

#include <cstdint>

namespace engine {

struct TimeState {
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    float timeScale = 1;
    int64_t frameCount = 0;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    bool running = false;
};

class Time {
  public:
    static float deltaTime() { return s_.deltaTime; }  // scaled by timeScale
    static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
    static double time() { return s_.time; }  // scaled seconds since start-up
    static double unscaledTime() { return s_.unscaledTime; }
    static double realtimeSinceStartup() { return s_.realtime; }  // real seconds, never scaled
    static float timeScale() { return s_.timeScale; }
    static void SetTimeScale(float scale) { s_.timeScale = scale < 0 ? 0 : scale; }
    static int64_t frameCount() { return s_.frameCount; }
    static float fixedDeltaTime() { return s_.fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { s_.fixedDeltaTime = dt > 0 ? dt : s_.fixedDeltaTime; }
    // Longest frame step the game sees; a long stall (a breakpoint, a slow load) does not
    // teleport animations.
    static float maximumDeltaTime() { return s_.maximumDeltaTime; }
    static void SetMaximumDeltaTime(float dt) { s_.maximumDeltaTime = dt > 0 ? dt : s_.maximumDeltaTime; }

    // --- driven by the world ---
    static void Reset();
    static void BeginFrame(double realSeconds);
    static bool HasWorldClock() { return s_.running; }
    static void SetRunning(bool running) { s_.running = running; }

  private:
    using State = TimeState;
    static inline State s_{};
};

}  // namespace engine
