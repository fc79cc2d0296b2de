/*
 * Steps a fixture world through time and checks components that change with it: animator states, a
 * state machine that keeps one child active, seeded particle bursts and queued skeleton tracks.
 * Tests build objects, run Frames or Seconds, then read back state and, where events matter, the
 * lists or counters that callbacks filled. Callbacks and the probe component write to locals of
 * the test, so those locals must outlive whatever can still fire.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/present/Animator.h"
#include "engine/present/Particles.h"
#include "engine/present/SkeletonAnimation.h"
#include "engine/present/StateMachine.h"
#include "engine/time/Time.h"
#include "support/WorldFixture.h"

using namespace engine;

namespace {

class Presentation : public testing_support::WorldTest {};

TEST_F(Presentation, AnimatorEndEventFiresOncePerPlayOfANonLoopingState) {
    // In FasterSpeedEndsSooner the 0.5 s state at speed 2 takes 0.25 s, so a 0.3 s run already
    // passes its end, while the same run at speed 1 does not.
    struct Case {
        const char* name;
        float duration;
        bool loop;
        float speed;
        double run;  // seconds stepped after Play
        int ends;
        bool playing;
    } cases[] = {
        {"EndsOnceAndStops", 0.5f, false, 1, 2.0, 1, false},
        {"NotYetAtTheEnd", 0.5f, false, 1, 0.3, 0, true},
        {"FasterSpeedEndsSooner", 0.5f, false, 2, 0.3, 1, false},
        {"LoopNeverEnds", 0.5f, true, 1, 3.0, 0, true},
        {"ZeroDurationEndsNextFrame", 0, false, 1, 1.0 / 60, 1, false},
    };
    for (const Case& c : cases) {
        Object* o = world->Create(c.name);
        auto* anim = o->Add<Animator>();
        anim->AddState("Pop", c.duration, c.loop);
        anim->speed = c.speed;
        std::vector<std::string> ended;
        anim->onStateEnd.Add([&](const std::string& s) { ended.push_back(s); });
        Frames(1);
        ASSERT_TRUE(anim->Play("Pop"));
        Seconds(c.run);
        EXPECT_EQ(static_cast<int>(ended.size()), c.ends) << c.name;
        if (!ended.empty()) {
            EXPECT_EQ(ended.front(), "Pop");
        }
        EXPECT_EQ(anim->IsPlaying(), c.playing) << c.name;
        // The listener holds this iteration's `ended` by reference, so the object has to go before
        // the vector does.
        world->DestroyImmediate(o);
    }
}

TEST_F(Presentation, AnimatorReplayRestartsAndUnknownStatesAreRefused) {
    Object* o = world->Create("Piece");
    auto* anim = o->Add<Animator>();
    anim->AddState("Idle", 1, true);
    anim->AddState("Land", 0.25f, false);
    anim->entryState = "Idle";
    int ends = 0;
    anim->onStateEnd.Add([&](const std::string&) { ++ends; });
    Frames(1);
    EXPECT_TRUE(anim->IsPlaying("Idle")) << "the entry state plays when it first runs";
    EXPECT_TRUE(anim->SetTrigger("Land"));
    Seconds(0.1);
    // 0.1 s into a 0.25 s state is 0.4 of its length. The tolerance of 0.05 is 0.0125 s, less than
    // one frame at 60 fps.
    EXPECT_NEAR(anim->NormalizedTime(), 0.4f, 0.05f);
    anim->Play("Land");  // restart before the end: still only one end event later
    Seconds(1);
    // Idle loops and so adds no end event; the count comes from Land alone.
    EXPECT_EQ(ends, 1);
    // A finished state stays at its end: the normalized time holds at 1 instead of running on or
    // wrapping.
    EXPECT_FLOAT_EQ(anim->NormalizedTime(), 1.0f);
    anim->Play("Land");
    Seconds(1);
    EXPECT_EQ(ends, 2);
    EXPECT_FALSE(anim->Play("Missing"));
    // A refused Play leaves the current state as it was, here the finished Land.
    EXPECT_EQ(anim->CurrentState(), "Land");
}

// Waits in a routine for the animator, as game logic does.
class Waiter : public Component {
  public:
    Animator* anim = nullptr;
    bool done = false;
    // Stays -1 until the routine gets past its wait, then holds the game time of that moment.
    double at = -1;
    void OnStart() override { StartRoutine(Run(this)); }
    // A coroutine copies its parameters into its frame, so `self` can still be read after the
    // wait, as long as the component lives.
    static Routine Run(Waiter* self) {
        self->anim->Play("Clear");
        co_await self->anim->WaitForEnd();
        self->done = true;
        self->at = Time::time();
    }
};

TEST_F(Presentation, RoutineWaitingOnTheAnimatorResumesAfterTheEnd) {
    Object* o = world->Create("Cell");
    auto* anim = o->Add<Animator>();
    anim->AddState("Clear", 0.5f);
    auto* w = o->Add<Waiter>();
    // Set before any frame is stepped, because Run uses the pointer as soon as OnStart starts it.
    w->anim = anim;
    Seconds(0.4);
    EXPECT_FALSE(w->done);
    Seconds(0.3);
    EXPECT_TRUE(w->done);
    EXPECT_NEAR(w->at, 0.5, 2.0 / 60);
}

// Records its object's activation changes.
class StateProbe : public Component {
  public:
    // The log is not owned. It must outlive the component, since OnDisable can still run while the
    // world is torn down.
    explicit StateProbe(std::vector<std::string>* log) : log_(log) {}
    void OnEnable() override { log_->push_back("+" + object().name()); }
    void OnDisable() override { log_->push_back("-" + object().name()); }

  private:
    std::vector<std::string>* log_;
};

TEST_F(Presentation, StateMachineKeepsExactlyOneChildActive) {
    std::vector<std::string> log;
    Object* root = world->Create("Steps");
    auto* sm = root->Add<StateMachine>();
    for (const char* n : {"S0", "S1", "S2"}) world->Create(n, root)->Add<StateProbe>(&log);
    auto activeChildren = [&] {
        std::vector<int> out;
        for (int i = 0; i < root->ChildCount(); ++i)
            if (root->Child(i)->activeSelf()) out.push_back(i);
        return out;
    };
    // No child is chosen until the machine has run a frame; then it picks child 0 by default.
    EXPECT_EQ(sm->CurrentIndex(), -1);
    Frames(1);
    EXPECT_EQ(activeChildren(), std::vector<int>{0});
    EXPECT_EQ(sm->CurrentIndex(), 0);
    log.clear();

    // The steps share one machine, so each row starts from the index that the row above left. The
    // old child goes off before the new one comes on, and a refused move logs nothing.
    struct Step {
        const char* name;
        std::function<bool()> act;
        bool accepted;
        int index;
        std::vector<std::string> log;
    } steps[] = {
        {"Next", [&] { return sm->Next(); }, true, 1, {"-S0", "+S1"}},
        {"NextToLast", [&] { return sm->Next(); }, true, 2, {"-S1", "+S2"}},
        {"NoNextAfterLast", [&] { return sm->Next(); }, false, 2, {}},
        {"Previous", [&] { return sm->Previous(); }, true, 1, {"-S2", "+S1"}},
        {"OutOfRange", [&] { return sm->SetState(7); }, false, 1, {}},
        {"Jump", [&] { return sm->SetState(0); }, true, 0, {"-S1", "+S0"}},
        {"NoPreviousBeforeFirst", [&] { return sm->Previous(); }, false, 0, {}},
    };
    for (const Step& s : steps) {
        log.clear();
        EXPECT_EQ(s.act(), s.accepted) << s.name;
        EXPECT_EQ(sm->CurrentIndex(), s.index) << s.name;
        // Comparing with a one-element list proves both that the right child is active and that no
        // other is.
        EXPECT_EQ(activeChildren(), std::vector<int>{s.index}) << s.name;
        EXPECT_EQ(log, s.log) << s.name;
    }
    sm->SetState(2);
    EXPECT_TRUE(sm->IsLastState());
    EXPECT_EQ(sm->StateCount(), 3);
    world.reset();  // the probes write to `log` while the world goes away
}

TEST_F(Presentation, StateChosenBeforeTheFirstRunIsKept) {
    Object* root = world->Create("Steps");
    auto* sm = root->Add<StateMachine>();
    for (const char* n : {"A", "B"}) world->Create(n, root);
    // Chosen before any frame has run; the default pick of child 0 must not overwrite it.
    sm->SetState(1);
    Frames(2);
    EXPECT_EQ(sm->CurrentIndex(), 1);
    EXPECT_FALSE(root->Child(0)->activeSelf());
}

TEST_F(Presentation, ParticleBurstRunsItsLifetimeAndRepeatsWithItsSeed) {
    // The bursts share all settings, so the seed alone can make two of them differ.
    auto burst = [&](uint64_t seed) {
        Object* o = world->Create("Burst");
        o->SetPosition({1, 2, 3});
        auto* b = o->Add<ParticleBurst>();
        b->settings.count = 12;
        // Equal bounds give every particle the same 0.5 s life, so the whole burst ends together.
        b->settings.lifetimeMin = b->settings.lifetimeMax = 0.5f;
        b->settings.colors = {Color{1, 0, 0}, Color{0, 1, 0}};
        b->seed = seed;
        return b;
    };
    ParticleBurst* a = burst(42);
    ParticleBurst* same = burst(42);
    ParticleBurst* other = burst(7);
    int finished = 0;
    a->onFinished.Add([&] { ++finished; });
    // Only `a` takes its object with it; `same` stays alive so that isPlaying can be asked at the
    // end.
    a->destroyWhenDone = true;
    Frames(1);
    for (ParticleBurst* b : {a, same, other}) b->Play();
    ASSERT_EQ(a->sim().particles().size(), 12u);
    for (const Particle& p : a->sim().particles()) {
        EXPECT_EQ(p.position, (Vec3{1, 2, 3}));
    }
    Frames(6);
    ASSERT_EQ(a->sim().particles().size(), same->sim().particles().size());
    bool differs = false;
    for (std::size_t k = 0; k < a->sim().particles().size(); ++k) {
        // Compared exactly, without a tolerance: equal seeds must give identical positions.
        EXPECT_EQ(a->sim().particles()[k].position, same->sim().particles()[k].position);
        differs = differs || !(a->sim().particles()[k].position == other->sim().particles()[k].position);
    }
    EXPECT_TRUE(differs) << "another seed throws differently";
    // Gravity bends every path downwards.
    for (const Particle& p : a->sim().particles()) {
        EXPECT_LT(p.velocity.y, 5.0f);
    }
    EXPECT_TRUE(a->isPlaying());
    // Once the burst has finished, `a` must not be touched. The Ref turns false when its object
    // goes, so it is asked instead.
    Ref<Object> aObj(&a->object());
    // The 6 frames above are 0.1 s, so this brings the burst to 0.7 s, past its 0.5 s life.
    Seconds(0.6);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(aObj) << "destroyed after its last particle";
    EXPECT_FALSE(same->isPlaying());
    Seconds(0.5);
    EXPECT_EQ(finished, 1);
}

TEST_F(Presentation, SkeletonCompletesQueuesAndLoops) {
    Object* o = world->Create("Character");
    auto* sk = o->Add<SkeletonAnimation>();
    sk->DefineAnimation("wave", 0.5f);
    sk->DefineAnimation("idle", 0.4f);
    std::vector<std::string> events;
    sk->onComplete.Add(
        [&](int track, const std::string& name) { events.push_back(std::to_string(track) + name); });
    Frames(1);
    ASSERT_TRUE(sk->SetAnimation(0, "wave", false));
    ASSERT_TRUE(sk->AddAnimation(0, "idle", true));
    EXPECT_FALSE(sk->SetAnimation(1, "dance", false));
    // 0.45 s is still inside the 0.5 s wave; the next 0.1 s carries the track past its end and on
    // to the queued idle.
    Seconds(0.45);
    EXPECT_EQ(sk->GetCurrent(0)->animation, "wave");
    EXPECT_TRUE(events.empty());
    Seconds(0.1);
    EXPECT_EQ(events, std::vector<std::string>{"0wave"});
    EXPECT_EQ(sk->GetCurrent(0)->animation, "idle");
    EXPECT_EQ(sk->QueuedCount(0), 0u);
    Seconds(1.0);  // 0.4 s loops: two or three cycles done
    // Idle began at about 0.5 s and the clock stands near 1.55 s, so 1.05 / 0.4 = 2.6 cycles have
    // run: one wave and two idle events make three.
    ASSERT_GE(events.size(), 3u);
    for (std::size_t k = 1; k < events.size(); ++k) {
        EXPECT_EQ(events[k], "0idle");
    }
    EXPECT_TRUE(sk->GetCurrent(0)->loop);
    sk->ClearTrack(0);
    EXPECT_EQ(sk->GetCurrent(0), nullptr);
    // A non-looping entry holds its last frame and completes once.
    sk->SetAnimation(2, "wave", false);
    events.clear();
    Seconds(2);
    EXPECT_EQ(events, std::vector<std::string>{"2wave"});
    // Completion alone does not empty a track: with nothing queued, the finished entry stays
    // current.
    ASSERT_NE(sk->GetCurrent(2), nullptr);
    EXPECT_TRUE(sk->GetCurrent(2)->complete);
    EXPECT_FLOAT_EQ(sk->GetCurrent(2)->time, 0.5f);
}

}  // namespace
