// A fresh world per test, stepped at 60 frames a second on a virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace testing_support {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
    }
    void TearDown() override { world.reset(); }

    static constexpr double kFrame = 1.0 / 60.0;
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) world->Step(dt);
    }
    // Steps until `seconds` of real time have passed (at 60 frames a second).
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrame + 0.5)); }

    std::unique_ptr<engine::World> world;
    engine::Scene* scene = nullptr;
};

// Counts live instances, so a test can show that destroyed objects leave nothing behind.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    ~Counted() { --live; }
};

}  // namespace testing_support
