// The rule a window uses to sleep while nothing moves: what keeps a world busy, and when a world
// that only waits on time next needs a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/present/Particles.h"
#include "engine/time/FramePacing.h"
#include "engine/time/Time.h"
#include "support/WorldFixture.h"

namespace {

// Offers one routine for each kind of wait, so that a test can park a component on exactly the
// wait it wants to measure.
class Sleeper : public engine::Component {
  public:
    engine::Routine WaitGame(float s) { co_await engine::Wait(s); }
    engine::Routine WaitReal(float s) { co_await engine::WaitRealtime(s); }
    // The condition never becomes true, so this routine never finishes and needs checking again
    // every frame.
    engine::Routine Poll() {
        co_await engine::WaitUntil([] { return false; });
    }
    engine::Routine AwaitCallback(std::shared_ptr<bool> called) {
        // The lambda shares ownership of the flag, because some callers pass a temporary and keep
        // no pointer themselves. As a named local, the function lives in the coroutine frame for
        // as long as the routine is suspended.
        std::function<bool()> come = [called] { return *called; };
        co_await engine::WaitForCallback(come);
        ++resumed;
    }
    // Goes up only once the callback wait is over, which lets a test tell a routine that is still
    // waiting from one that has continued.
    int resumed = 0;
    // Waits on another routine instead of on time directly, so the demand has to be found through
    // the inner routine.
    engine::Routine Nested(float s) { co_await WaitGame(s); }
};

class FramePacing : public testing_support::WorldTest {
  protected:
    // The time scale is global and outlives the world. Without this reset, a case that pauses or
    // slows the game would change the timing of later tests.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        WorldTest::TearDown();
    }
};

// Infinity means that no amount of waiting makes a frame necessary, and 0 means that the next
// frame is needed at once. When several things wait, the smallest demand wins: waits of 3 s and 1
// s give 1, and a pending callback (infinity) beside a 0.5 s wait gives 0.5.
TEST_F(FramePacing, Demand_FollowsWhatIsRunning) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        // A plain function pointer accepts only lambdas without captures, so each setup receives
        // the world and the sleeper as arguments.
        void (*setup)(engine::World&, Sleeper&);
        double seconds;  // expected, within a frame
    } cases[] = {
        {"nothing", [](engine::World&, Sleeper&) {}, kInf},
        {"a game-time wait", [](engine::World&, Sleeper& s) { s.StartRoutine(s.WaitGame(2)); }, 2},
        {"a nested game-time wait", [](engine::World&, Sleeper& s) { s.StartRoutine(s.Nested(1.5f)); }, 1.5},
        {"a real-time wait", [](engine::World&, Sleeper& s) { s.StartRoutine(s.WaitReal(0.75f)); }, 0.75},
        {"the earliest of two waits",
         [](engine::World&, Sleeper& s) {
             s.StartRoutine(s.WaitGame(3));
             s.StartRoutine(s.WaitReal(1));
         },
         1},
        {"a condition polled every frame", [](engine::World&, Sleeper& s) { s.StartRoutine(s.Poll()); }, 0},
        {"a callback not yet come",
         [](engine::World&, Sleeper& s) { s.StartRoutine(s.AwaitCallback(std::make_shared<bool>(false))); },
         kInf},
        {"a callback not yet come beside a real-time wait",
         [](engine::World&, Sleeper& s) {
             s.StartRoutine(s.AwaitCallback(std::make_shared<bool>(false)));
             s.StartRoutine(s.WaitReal(0.5f));
         },
         0.5},
        {"a tween",
         [](engine::World&, Sleeper& s) {
             engine::tween::MoveLocal(&s.object(), {1, 0, 0}, 5);
         },
         0},
        {"a delayed call",
         [](engine::World&, Sleeper& s) {
             // The call is five seconds away, yet the expected demand is 0: a pending delayed call
             // keeps frames coming just as a moving tween does, unlike a routine's wait.
             engine::tween::DelayedCall(
                 5, [] {}, &s.object());
         },
         0},
        {"a held touch",
         [](engine::World& w, Sleeper&) {
             // The pointer is never released, so the touch is still held when the demand is read.
             w.input().PointerDown(0, {10, 10});
         },
         0},
        {"a particle burst",
         [](engine::World&, Sleeper& s) {
             auto* b = s.object().Add<engine::ParticleBurst>();
             // Equal limits fix the lifetime at 5 s, so the particles can't die before the demand
             // is read.
             b->settings.lifetimeMin = b->settings.lifetimeMax = 5;
             b->Play();
         },
         0},
        {"a game-time wait while the game is paused",
         [](engine::World&, Sleeper& s) {
             s.StartRoutine(s.WaitGame(2));
             // Game time stands still at scale 0, so the 2 s wait would never end and no frame is
             // worth scheduling for it.
             engine::Time::SetTimeScale(0);
         },
         kInf},
        {"a game-time wait at half speed",
         [](engine::World&, Sleeper& s) {
             s.StartRoutine(s.WaitGame(1));
             // The demand is in real seconds: one game second at half speed takes two.
             engine::Time::SetTimeScale(0.5f);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new world so that routines, tweens and touches from the case before
        // can't affect its demand. The time scale isn't part of the world and has to be reset
        // separately.
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        engine::Time::SetTimeScale(1);
        auto* s = world->Create("Sleeper")->Add<Sleeper>();
        Frames(1);
        c.setup(*world, *s);
        // Runs the setup for one frame before the demand is read. A timed wait may have used up
        // part of its time by then, hence the tolerance of one and a half frames.
        Frames(1);
        engine::FrameDemand d = engine::NextFrameDemand(*world);
        // Infinity needs its own branch: EXPECT_NEAR would subtract infinity from infinity, get
        // NaN and fail.
        if (std::isinf(c.seconds))
            EXPECT_TRUE(std::isinf(d.seconds)) << d.seconds << " " << d.reason;
        else
            EXPECT_NEAR(d.seconds, c.seconds, 1.5 * kFrame) << d.reason;
    }
}

TEST_F(FramePacing, Demand_AWorldBecomesIdleOnceItsAnimationsEnd) {
    auto* s = world->Create("Sleeper")->Add<Sleeper>();
    engine::tween::MoveLocal(&s->object(), {1, 0, 0}, 0.5f);
    Frames(2);
    EXPECT_EQ(engine::NextFrameDemand(*world).seconds, 0);
    // Together with the two frames already run, this takes the world past the end of the
    // half-second tween.
    Seconds(0.6);
    EXPECT_TRUE(std::isinf(engine::NextFrameDemand(*world).seconds))
        << engine::NextFrameDemand(*world).reason;
}

}  // namespace

namespace {

TEST_F(FramePacing, Demand_NamesTheComponentWhoseRoutineDecides) {
    auto* early = world->Create("Early")->Add<Sleeper>();
    auto* late = world->Create("Late")->Add<Sleeper>();
    // The longer wait is started first, so the owner reported below can't simply be the first
    // routine started.
    late->StartRoutine(late->WaitGame(5));
    early->StartRoutine(early->WaitReal(1));
    Frames(1);
    engine::FrameDemand d = engine::NextFrameDemand(*world);
    EXPECT_EQ(d.routineOwner, early);
    EXPECT_NE(engine::Describe(d).find("Sleeper on 'Early'"), std::string::npos) << engine::Describe(d);
    // This component now runs two routines. The polling one needs a frame at once, so the demand
    // drops to 0 and its owner changes from early to late.
    late->StartRoutine(late->Poll());
    Frames(1);
    d = engine::NextFrameDemand(*world);
    EXPECT_EQ(d.seconds, 0);
    EXPECT_EQ(d.routineOwner, late);
}

}  // namespace

namespace {

// An ad's close callback, a reply: the world sleeps while it is awaited, wants one frame as soon as
// it comes, resumes the routine in that frame and is idle again after it.
TEST_F(FramePacing, Demand_ACallbackWaitSleepsUntilTheCallbackThenResumesInTheNextFrame) {
    auto* s = world->Create("Sleeper")->Add<Sleeper>();
    auto called = std::make_shared<bool>(false);
    s->StartRoutine(s->AwaitCallback(called));
    Frames(3);
    engine::FrameDemand d = engine::NextFrameDemand(*world);
    EXPECT_TRUE(std::isinf(d.seconds)) << engine::Describe(d);
    EXPECT_EQ(s->resumed, 0);

    *called = true;  // as a callback run by the network or the input would
    // No frame runs between setting the flag and this query, so the demand itself has to evaluate
    // the callback's condition. Waiting for a frame to notice it would leave a sleeping world
    // asleep.
    d = engine::NextFrameDemand(*world);
    EXPECT_EQ(d.seconds, 0);
    EXPECT_EQ(d.routineOwner, s);
    EXPECT_NE(engine::Describe(d).find("callback"), std::string::npos) << engine::Describe(d);
    Frames(1);
    EXPECT_EQ(s->resumed, 1) << "the frame the pacer asked for resumes the routine";
    // The routine has run to its end and nothing else is active, so the demand returns to
    // infinity.
    EXPECT_TRUE(std::isinf(engine::NextFrameDemand(*world).seconds))
        << engine::Describe(engine::NextFrameDemand(*world));
}

}  // namespace
