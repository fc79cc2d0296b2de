// A world on a phone-sized screen for UI, camera and drawing tests.
#pragma once

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "support/WorldFixture.h"

namespace uitest {

class ScreenWorldTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        // The screen size is static and outlives the world, so it is saved here and put back in
        // TearDown. It is set before the base SetUp, which then already runs at 540x960.
        savedW_ = engine::Screen::width();
        savedH_ = engine::Screen::height();
        engine::Screen::SetSize(540, 960);
        WorldTest::SetUp();
    }
    void TearDown() override {
        WorldTest::TearDown();
        engine::Screen::SetSize(savedW_, savedH_);
        // Drops a rasterizer that a test may have set, so it does not carry over into the next
        // one.
        engine::Fonts::SetRasterizer(nullptr);
    }

    // Pointer 0 throughout, with one frame after each event so the world handles it before the
    // next.
    void Press(engine::Vec2 p) {
        world->input().PointerDown(0, p);
        Frames(1);
    }
    void MoveTo(engine::Vec2 p) {
        world->input().PointerMove(0, p);
        Frames(1);
    }
    void Release(engine::Vec2 p) {
        world->input().PointerUp(0, p);
        Frames(1);
    }

  private:
    int savedW_ = 540, savedH_ = 960;
};

// Area covered by the list's triangles (each counted once; overlaps count twice).
inline float TriangleArea(const engine::DrawList& list) {
    float area = 0;
    const auto& v = list.vertices();
    const auto& idx = list.indices();
    // Written as k + 2 < size, this skips an empty list and an incomplete last triple.
    for (std::size_t k = 0; k + 2 < idx.size(); k += 3) {
        engine::Vec2 a = v[idx[k]].pos, b = v[idx[k + 1]].pos, c = v[idx[k + 2]].pos;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
}

}  // namespace uitest
