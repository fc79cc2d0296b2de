/*
 * Checks coroutine routines that belong to a component: waits on game time, real time, frames and
 * conditions, as well as nesting, stopping, exceptions and the end of the owner. The routines of
 * Runner append to `marks`, and the tests step frames and compare that record. StartRoutine runs a
 * routine at once up to its first wait, so a mark made before any co_await is there before a frame
 * is stepped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/io/Log.h"
#include "support/WorldFixture.h"

using namespace engine;
using testing_support::Counted;

namespace {

class Runner : public Component {
  public:
    // Some routines push fixed tags instead: 1 to 5 show the order of nested steps, and -1 stands
    // after a wait that must never end.
    std::vector<int64_t> marks;  // frame numbers at which the routine reached each step

    Routine GameWait(float seconds) {
        marks.push_back(Time::frameCount());
        co_await Wait(seconds);
        marks.push_back(Time::frameCount());
    }
    Routine RealWait(float seconds) {
        co_await WaitRealtime(seconds);
        marks.push_back(Time::frameCount());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame();
            marks.push_back(Time::frameCount());
        }
    }
    // Takes a pointer because the test changes the flag while the routine waits; the flag must
    // live as long as the routine does.
    Routine Until(const bool* flag) {
        co_await WaitUntil([flag] { return *flag; });
        marks.push_back(Time::frameCount());
    }
    Routine HoldsCounted(float seconds) {
        // This local lives in the coroutine's frame across the wait, so Counted::live tells
        // whether that frame has been destroyed.
        Counted c;
        co_await Wait(seconds);
        marks.push_back(-1);  // must never run when the owner died first
    }
    Routine Child(int tag) {
        co_await NextFrame();
        marks.push_back(tag);
    }
    Routine Parent() {
        marks.push_back(1);
        co_await Child(2);
        marks.push_back(3);
        co_await Child(4);
        marks.push_back(5);
    }
    Routine Throws() {
        co_await NextFrame();
        throw std::runtime_error("boom");
    }
    Routine DestroysOwner() {
        co_await NextFrame();
        world().DestroyImmediate(&object());
        marks.push_back(10);  // the rest of this run still happens
        co_await NextFrame();
        marks.push_back(-1);  // but the routine never resumes
    }
    // The handle is read only after the first wait. The caller receives it from StartRoutine,
    // which has by then already run the beginning of this routine.
    Routine StopsItself(RoutineHandle* self) {
        co_await NextFrame();
        // Stopping takes effect at the next wait and not here, so 20 is still recorded but -1 is
        // not.
        StopRoutine(*self);
        marks.push_back(20);
        co_await NextFrame();
        marks.push_back(-1);
    }
};

class RoutineTest : public testing_support::WorldTest {
  protected:
    Runner* MakeRunner(const char* name = "runner") { return world->Create(name)->Add<Runner>(); }
};

TEST_F(RoutineTest, Routine_WaitsResumeOnTheRightFrame) {
    struct Case {
        const char* what;
        float seconds;
        int64_t expectedFrames;  // frames after the one that started it
    } cases[] = {
        {"half a second at 60 fps", 0.5f, 30},
        {"zero seconds is the next frame", 0.0f, 1},
        {"one frame's worth", 1.0f / 60.0f, 1},
        {"two seconds", 2.0f, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own runner, so `marks` holds only the start and the end of this one
        // wait.
        auto* r = MakeRunner();
        Frames(1);
        int64_t start = Time::frameCount();
        r->StartRoutine(r->GameWait(c.seconds));
        // The five spare frames let a late resume still be recorded, so that it fails on its frame
        // number below.
        Frames(static_cast<int>(c.expectedFrames) + 5);
        ASSERT_EQ(r->marks.size(), 2u);
        EXPECT_EQ(r->marks[0], start);
        // Accumulated float frame times may land one frame later, never earlier.
        EXPECT_GE(r->marks[1] - start, c.expectedFrames);
        EXPECT_LE(r->marks[1] - start, c.expectedFrames + 1);
    }
}

TEST_F(RoutineTest, Routine_TimeScaleZeroHoldsGameTimeButNotRealTime) {
    auto* r = MakeRunner();
    Frames(1);
    auto* realRunner = MakeRunner("real");
    Time::SetTimeScale(0);
    r->StartRoutine(r->GameWait(0.25f));
    realRunner->StartRoutine(realRunner->RealWait(0.25f));
    Seconds(1.0);
    // GameWait also marks its start, so one entry means that it is still waiting. RealWait marks
    // only its end, so one entry there means that it has finished.
    EXPECT_EQ(r->marks.size(), 1u) << "a game-time wait must not end while time stands still";
    EXPECT_EQ(realRunner->marks.size(), 1u) << "a real-time wait ignores the time scale";
    Time::SetTimeScale(1);
    // None of the 0.25 s passed while the scale was 0, so the whole wait has to fit into these 0.3
    // s.
    Seconds(0.3);
    EXPECT_EQ(r->marks.size(), 2u);
}

TEST_F(RoutineTest, Routine_NextFrameAndWaitUntil) {
    auto* r = MakeRunner();
    Frames(1);
    int64_t start = Time::frameCount();
    r->StartRoutine(r->Frames(3));
    Frames(5);
    EXPECT_EQ(r->marks, (std::vector<int64_t>{start + 1, start + 2, start + 3}));

    auto* u = MakeRunner("until");
    bool flag = false;
    u->StartRoutine(u->Until(&flag));
    Frames(10);
    EXPECT_TRUE(u->marks.empty());
    flag = true;
    Frames(1);
    ASSERT_EQ(u->marks.size(), 1u);
    // The condition is looked at again in each frame, so the routine goes on in the very frame
    // stepped after the flag was set.
    EXPECT_EQ(u->marks[0], Time::frameCount());
}

TEST_F(RoutineTest, Routine_OwnerDestroyedMidWaitLeavesNothingBehind) {
    // The counter is static, so it is reset in case an earlier test left a value behind.
    Counted::live = 0;
    auto* r = MakeRunner();
    Ref<Runner> ref(r);
    r->StartRoutine(r->HoldsCounted(1.0f));
    EXPECT_EQ(Counted::live, 1);
    EXPECT_EQ(world->routines().Count(), 1u);
    // Five frames are far less than the 1 s wait, so the owner goes while the routine is
    // suspended.
    Frames(5);
    world->Destroy(&r->object());
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(Counted::live, 0) << "the routine's frame must be freed with its owner";
    EXPECT_EQ(world->routines().Count(), 0u);
    Seconds(2.0);  // nothing may resume on freed memory (the sanitizer build checks)
}

TEST_F(RoutineTest, Routine_DestroyingItsOwnObjectFromInsideEndsIt) {
    auto* r = MakeRunner();
    Ref<Runner> ref(r);
    r->StartRoutine(r->DestroysOwner());
    Frames(1);
    EXPECT_FALSE(ref);
    Frames(5);
    EXPECT_EQ(world->routines().Count(), 0u);
}

TEST_F(RoutineTest, Routine_StopItselfAndStopAll) {
    auto* r = MakeRunner();
    RoutineHandle h;
    h = r->StartRoutine(r->StopsItself(&h));
    EXPECT_TRUE(world->routines().IsRunning(h));
    Frames(5);
    EXPECT_EQ(r->marks, (std::vector<int64_t>{20}));
    EXPECT_FALSE(world->routines().IsRunning(h));

    r->marks.clear();
    r->StartRoutine(r->Frames(10));
    r->StartRoutine(r->GameWait(1.0f));
    Frames(2);
    r->StopAllRoutines();
    std::size_t seen = r->marks.size();
    // Long enough for both routines to have finished had they survived: one needed 10 frames, the
    // other about 60.
    Frames(100);
    EXPECT_EQ(r->marks.size(), seen);
}

TEST_F(RoutineTest, Routine_NestedRoutinesRunInOrder) {
    auto* r = MakeRunner();
    r->StartRoutine(r->Parent());
    // The child waits a frame before its mark, so only the parent's first step has run.
    EXPECT_EQ(r->marks, (std::vector<int64_t>{1}));
    Frames(1);
    EXPECT_EQ(r->marks, (std::vector<int64_t>{1, 2, 3}));  // the parent goes on in the same frame
    Frames(1);
    EXPECT_EQ(r->marks, (std::vector<int64_t>{1, 2, 3, 4, 5}));
}

TEST_F(RoutineTest, Routine_ExceptionEndsOnlyThatRoutineAndIsLogged) {
    Log::Clear();
    auto* bad = MakeRunner("bad");
    auto* good = MakeRunner("good");
    bad->StartRoutine(bad->Throws());
    good->StartRoutine(good->Frames(3));
    Frames(5);
    // All three marks show that the exception in the other runner's routine did not disturb this
    // one.
    EXPECT_EQ(good->marks.size(), 3u);
    EXPECT_EQ(Log::Count("boom", LogLevel::Error), 1);
    EXPECT_EQ(Log::Count("'bad'", LogLevel::Error), 1) << "the log names the routine's owner";
}

TEST_F(RoutineTest, Routine_DeactivatingTheObjectStopsItsRoutines) {
    // Emptied first, so that the single warning counted at the end comes from this test.
    Log::Clear();
    auto* r = MakeRunner();
    r->StartRoutine(r->Frames(10));
    Frames(2);
    r->object().SetActive(false);
    std::size_t seen = r->marks.size();
    Frames(5);
    EXPECT_EQ(r->marks.size(), seen);
    // On an inactive object StartRoutine hands back an invalid handle and logs a warning.
    EXPECT_FALSE(r->StartRoutine(r->Frames(1)).Valid());
    EXPECT_EQ(Log::Count("cannot start", LogLevel::Warning), 1);
}

}  // namespace
