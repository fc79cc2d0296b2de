/*
 * Checks the rotation and transform maths numerically, comparing results within small float
 * tolerances instead of exactly.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"

using namespace engine;

TEST(Quat, EulerRoundTripsThroughRotation) {
    struct Case {
        Vec3 euler;
    } cases[] = {{{0, 90, 0}}, {{30, 0, 0}}, {{0, 0, 45}}, {{20, 300, 10}}, {{0, 359, 0}}};
    for (const auto& c : cases) {
        Quat q = Quat::Euler(c.euler);
        // Euler angles for one rotation are not unique, so the two quaternions are compared by
        // what they do to a vector; only yaw is also compared directly.
        Vec3 back = q.EulerAngles();
        Quat q2 = Quat::Euler(back);
        Vec3 v{0.3f, 0.7f, -1.2f};
        Vec3 a = q.Rotate(v), b = q2.Rotate(v);
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
        EXPECT_NEAR(a.z, b.z, 1e-4f);
        EXPECT_NEAR(back.y, c.euler.y, 1e-3f);
    }
}

TEST(Mat4, InverseUndoesTRS) {
    Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 50, 0), {2, 1, 0.5f});
    Vec3 p{4, -1, 2};
    Vec3 back = m.Inverse().TransformPoint(m.TransformPoint(p));
    EXPECT_NEAR(back.x, p.x, 1e-4f);
    EXPECT_NEAR(back.y, p.y, 1e-4f);
    EXPECT_NEAR(back.z, p.z, 1e-4f);
}
