/*
 * Starts tweens on a world's objects, steps time on with Frames or Seconds, and compares
 * positions, scales, angles and completion counters with values worked out from the durations. A
 * tween call's result can be kept as an integer id, which a test later uses to ask whether the
 * tween still runs or to kill it. Linear easing is set where a halfway value is checked closely,
 * since another curve could be elsewhere at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class TweenTest : public testing_support::WorldTest {};

TEST_F(TweenTest, Tween_IdsQueryAndCompletion) {
    Object* o = world->Create("mover");
    int done = 0;
    int a = tween::MoveLocal(o, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++done; });
    int b = tween::Scale(o, 2.0f, 0.25f);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a) << "ids are unique and increasing";
    EXPECT_TRUE(tween::IsTweening(a));
    // The scale's whole 0.25 s has now passed, while the move is at 0.25 / 0.5 of its way to 10,
    // which is 5.
    Seconds(0.25);
    EXPECT_NEAR(o->localPosition().x, 5.0f, 0.2f) << "linear halfway";
    EXPECT_FALSE(tween::IsTweening(b));
    EXPECT_NEAR(o->localScale().x, 2.0f, 1e-5f);
    Seconds(0.3);
    EXPECT_FALSE(tween::IsTweening(a));
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(o->localPosition().x, 10.0f);
    EXPECT_FALSE(tween::IsTweening(12345)) << "an id never issued is not running";
}

TEST_F(TweenTest, Tween_KillWithAndWithoutCompletion) {
    Object* o = world->Create("mover");
    int doneA = 0, doneB = 0;
    int a = tween::MoveLocal(o, {10, 0, 0}, 1.0f).OnComplete([&] { ++doneA; });
    // A few frames first, so the kill lands in the middle of the move and x is neither the start
    // nor the end value.
    Frames(3);
    tween::Kill(a);
    float x = o->localPosition().x;
    Frames(60);
    EXPECT_EQ(doneA, 0) << "a killed tween does not complete";
    EXPECT_FLOAT_EQ(o->localPosition().x, x) << "and stops moving";
    EXPECT_FALSE(tween::IsTweening(a));

    int b = tween::MoveLocal(o, {0, 7, 0}, 1.0f).OnComplete([&] { ++doneB; });
    // No frame runs between creation and kill, so the end value of 7 can only come from the
    // completing kill itself.
    tween::Kill(b, true);
    EXPECT_EQ(doneB, 1);
    EXPECT_FLOAT_EQ(o->localPosition().y, 7.0f) << "completing applies the end value even before it started";
    tween::Kill(b, true);
    EXPECT_EQ(doneB, 1) << "killing twice completes once";
}

TEST_F(TweenTest, Tween_CompletionsRunInCreationOrder) {
    Object* o = world->Create("o");
    std::vector<std::string> order;
    tween::Value(
        0, 1, 0.2f, [](float) {}, o)
        .OnComplete([&] { order.push_back("first"); });
    // The 0.1 s delay plus 0.1 s of play falls due at 0.2 s, like the other two, so only the order
    // of creation can separate them.
    tween::Value(
        0, 1, 0.1f, [](float) {}, o)
        .SetDelay(0.1f)
        .OnComplete([&] { order.push_back("second"); });
    tween::DelayedCall(0.2f, [&] { order.push_back("third"); });
    Frames(1, 0.25);  // one long frame ends all three at once
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(TweenTest, Tween_DiesSilentlyWithItsObject) {
    Object* o = world->Create("doomed");
    int done = 0;
    int id = tween::Move(o, {1, 1, 1}, 0.5f).OnComplete([&] { ++done; });
    Frames(2);
    world->Destroy(o);
    Frames(1);
    EXPECT_FALSE(tween::IsTweening(id));
    // Runs well past the 0.5 s duration, so a completion that was merely late would show up in
    // done.
    Seconds(1.0);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(world->tweens().ActiveCount(), 0);
}

TEST_F(TweenTest, Tween_StartValueIsTakenAfterTheDelay) {
    Object* o = world->Create("o");
    tween::MoveLocalX(o, 10, 0.1f).SetDelay(0.5f).SetEase(Ease::Linear);
    Seconds(0.25);
    o->SetLocalPosition({5, 0, 0});  // moved by someone else during the delay
    // 0.25 s plus 18 frames of 1/60 s is 0.55 s. Starting from 5, the tween is then near 7.5; a
    // start of 0 taken at creation would give only about 5.
    Frames(18);                      // past the delay and about 0.05 s into the tween
    EXPECT_GT(o->localPosition().x, 5.0f);
    EXPECT_LT(o->localPosition().x, 10.0f);
    Seconds(0.2);
    EXPECT_FLOAT_EQ(o->localPosition().x, 10.0f);
}

TEST_F(TweenTest, Tween_EasesAndLoops) {
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f) << "out-back overshoots";
    EXPECT_FLOAT_EQ(EaseValue(Ease::OutBack, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(EaseValue(Ease::InOutSine, 0.5f), 0.5f);
    EXPECT_NEAR(EaseValue(Ease::OutBounce, 1.0f), 1.0f, 1e-6f);
    ASSERT_TRUE(EaseFromName("OutCubic").has_value());
    EXPECT_EQ(*EaseFromName("OutCubic"), Ease::OutCubic);
    // The lookup is case-sensitive, and an unknown name gives an empty optional instead of a
    // default ease.
    EXPECT_FALSE(EaseFromName("outcubic").has_value());

    Object* o = world->Create("yoyo");
    int done = 0;
    // Each of the two plays lasts 0.5 s, the first up to 4 and the second back to 0. The
    // completion counts once for the whole set, not once a play.
    tween::MoveLocalY(o, 4, 0.5f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::Linear).OnComplete([&] {
        ++done;
    });
    Seconds(0.5);
    EXPECT_NEAR(o->localPosition().y, 4.0f, 0.2f);
    Seconds(0.55);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(o->localPosition().y, 0.0f, 1e-4f) << "a yoyo of two plays ends where it began";
}

TEST_F(TweenTest, Tween_BezierAndPathEndAtTheirTargets) {
    Object* a = world->Create("bezier");
    // The first two points are the controls and the third is the end. Midway along the curve from
    // the origin, y is 1.5.
    tween::MoveBezier(a, {0, 2, 0}, {1, 2, 0}, {1, 0, 0}, 0.3f, true);
    Seconds(0.15);
    EXPECT_GT(a->localPosition().y, 1.0f) << "the curve rises towards its control points";
    Seconds(0.2);
    EXPECT_NEAR(a->localPosition().x, 1.0f, 1e-5f);
    EXPECT_NEAR(a->localPosition().y, 0.0f, 1e-5f);

    Object* b = world->Create("path");
    tween::MovePath(b, {{2, 0, 0}, {2, 2, 0}}, 0.4f, false).SetEase(Ease::Linear);
    Seconds(0.2);
    EXPECT_NEAR(b->position().x, 2.0f, 0.1f) << "halfway along equal segments is the corner";
    Seconds(0.25);
    EXPECT_NEAR(b->position().y, 2.0f, 1e-5f);
}

TEST_F(TweenTest, Tween_OverCapacityWarnsOnceAndStillRuns) {
    Log::Clear();
    world->tweens().SetCapacity(4);
    Object* o = world->Create("o");
    int done = 0;
    // Six more tweens than the capacity of 4: none may be dropped, and the six must not log a
    // warning each.
    for (int i = 0; i < 10; ++i)
        tween::Value(
            0, 1, 0.1f, [](float) {}, o)
            .OnComplete([&] { ++done; });
    Seconds(0.2);
    EXPECT_EQ(done, 10);
    EXPECT_EQ(Log::Count("tween capacity", LogLevel::Warning), 1);
}

TEST_F(TweenTest, Tween_RotateBeyond360SpinsAndFastTakesTheShortWay) {
    Object* spin = world->Create("spin");
    // 360 degrees is the same orientation as 0, so the short way would not turn at all; this mode
    // makes the full turn, at 180 after half the time.
    tween::RotateLocal(spin, {0, 360, 0}, 0.4f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Seconds(0.2);
    EXPECT_NEAR(spin->localEulerAngles().y, 180.0f, 8.0f);

    Object* fast = world->Create("fast");
    fast->SetLocalEulerAngles({0, 350, 0});
    tween::RotateLocal(fast, {0, 10, 0}, 0.4f).SetEase(Ease::Linear);
    Seconds(0.2);
    float y = fast->localEulerAngles().y;
    // The short way adds 20 degrees and passes 360 at the middle, so the angle may read just below
    // 360 or just above 0. The long way would be near 180.
    EXPECT_TRUE(y < 5.0f || y > 355.0f) << "halfway from 350 to 10 the short way is near 0, got " << y;
}

}  // namespace
