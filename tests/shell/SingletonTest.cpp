/*
 * Checks who holds a service's single instance as copies appear, scenes change and worlds are
 * replaced. A component becomes the holder when it wakes, and a later copy marks itself as a
 * duplicate at once but leaves the world only when frames run. That is why the tests check
 * IsDuplicate directly after Add and look for the missing object after Frames. Scene-bound
 * services go with their scene, while persistent ones move to the persistent scene.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "shell/Singleton.h"
#include "support/WorldFixture.h"

namespace {

class LevelBrain : public Singleton<LevelBrain> {};
class RunBrain : public PersistentSingleton<RunBrain> {};

// A service that builds on another component class keeps that class's behaviour.
class Counter : public engine::Component {
  public:
    int starts = 0;
    void OnStart() override { ++starts; }
};
// The second template argument is the base class, so Counter's OnStart has to keep working beneath
// the singleton layer.
class CountingService : public PersistentSingleton<CountingService, Counter> {};

// A service whose first copy may be a stand-in, made before the real one existed.
class StandInBrain : public PersistentSingleton<StandInBrain> {
  public:
    bool standIn = false;

  protected:
    // Decides whether the current holder yields when another copy arrives.
    bool GivesWay() const override { return standIn; }
};

class SingletonTest : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        // An empty scene, so that whatever is found after the load survived from before it.
        world->scenes().Register("Next", [](engine::World&, engine::Scene&) {});
    }
    // A single load of "Next": every loaded scene goes, the persistent one stays.
    void LoadNext() {
        world->scenes().Load("Next");
        Frames(3);
    }
};

TEST_F(SingletonTest, ALaterCopyDestroysItselfWhileTheFirstLives) {
    LevelBrain* first = world->Create("first")->Add<LevelBrain>();
    EXPECT_EQ(LevelBrain::Instance(), first);
    engine::Object* dupObj = world->Create("second");
    LevelBrain* dup = dupObj->Add<LevelBrain>();
    EXPECT_TRUE(dup->IsDuplicate());
    EXPECT_FALSE(first->IsDuplicate());
    Frames(1);
    EXPECT_EQ(LevelBrain::Instance(), first);
    EXPECT_EQ(world->Find("second"), nullptr);
    // With the holder gone and the duplicate already destroyed, Instance must not return a stale
    // pointer.
    world->Destroy(&first->object());
    Frames(1);
    EXPECT_EQ(LevelBrain::Instance(), nullptr) << "nothing left to find";
}

TEST_F(SingletonTest, NoHolderBeforeTheFirstWakes) {
    EXPECT_EQ(LevelBrain::Instance(), nullptr);
    // Under an inactive parent a component has not woken yet: it is not the holder.
    engine::Object* parent = world->Create("parent");
    parent->SetActive(false);
    LevelBrain* sleeping = world->Create("brain", parent)->Add<LevelBrain>();
    EXPECT_EQ(LevelBrain::Instance(), nullptr);
    // Activating the parent wakes the child at once: the next line finds the holder without
    // running a frame.
    parent->SetActive(true);
    EXPECT_EQ(LevelBrain::Instance(), sleeping);
}

TEST_F(SingletonTest, SceneServiceGoesWithItsSceneAndPersistentOneStays) {
    LevelBrain* scenely = world->Create("level")->Add<LevelBrain>();
    RunBrain* run = world->Create("run")->Add<RunBrain>();
    EXPECT_EQ(scenely->object().scene(), scene);
    EXPECT_TRUE(run->object().scene()->isPersistent());

    LoadNext();
    EXPECT_EQ(LevelBrain::Instance(), nullptr);
    EXPECT_EQ(RunBrain::Instance(), run);

    // The next scene may make its own scene service; a copy of the persistent one destroys itself.
    LevelBrain* next = world->Create("level")->Add<LevelBrain>();
    RunBrain* copy = world->Create("run2")->Add<RunBrain>();
    // The old holder went with its scene, so the place was free again for this one.
    EXPECT_FALSE(next->IsDuplicate());
    EXPECT_TRUE(copy->IsDuplicate());
    Frames(1);
    EXPECT_EQ(LevelBrain::Instance(), next);
    EXPECT_EQ(RunBrain::Instance(), run);
    EXPECT_EQ(world->Find("run2"), nullptr);
}

TEST_F(SingletonTest, AFreshWorldStartsWithNoHolder) {
    world->Create("level")->Add<LevelBrain>();
    world->Create("run")->Add<RunBrain>();
    // The holder is reached through a static call, so it must be cleared with the world; otherwise
    // it would point to a destroyed component and turn the next world's first service into a
    // duplicate.
    world.reset();
    EXPECT_EQ(LevelBrain::Instance(), nullptr);
    EXPECT_EQ(RunBrain::Instance(), nullptr);

    world = std::make_unique<engine::World>();
    // The replacement world is built by hand, so the test gives it a scene before creating
    // objects.
    world->scenes().CreateEmpty("Test");
    RunBrain* again = world->Create("run")->Add<RunBrain>();
    EXPECT_FALSE(again->IsDuplicate());
    EXPECT_EQ(RunBrain::Instance(), again);
}

TEST_F(SingletonTest, AServiceOverAnotherComponentKeepsItsBehaviour) {
    CountingService* service = world->Create("counting")->Add<CountingService>();
    CountingService* copy = world->Create("counting2")->Add<CountingService>();
    EXPECT_TRUE(copy->IsDuplicate());
    Frames(2);
    EXPECT_EQ(CountingService::Instance(), service);
    // Exactly one start: the singleton layer neither swallows the base class's OnStart nor runs it
    // twice.
    EXPECT_EQ(service->starts, 1);
    EXPECT_EQ(world->Find("counting2"), nullptr);
    EXPECT_TRUE(service->object().scene()->isPersistent());
}

TEST_F(SingletonTest, AStandInGivesWayToTheRealService) {
    StandInBrain* standIn = world->Create("stand-in")->Add<StandInBrain>();
    standIn->standIn = true;
    EXPECT_EQ(StandInBrain::Instance(), standIn);
    StandInBrain* real = world->Create("real")->Add<StandInBrain>();
    EXPECT_FALSE(real->IsDuplicate());
    EXPECT_EQ(StandInBrain::Instance(), real);
    StandInBrain* copy = world->Create("copy")->Add<StandInBrain>();
    EXPECT_TRUE(copy->IsDuplicate()) << "the real service does not give way";
    Frames(1);
    EXPECT_EQ(world->Find("stand-in"), nullptr);
    EXPECT_EQ(world->Find("copy"), nullptr);
    EXPECT_EQ(StandInBrain::Instance(), real);
}

}  // namespace
