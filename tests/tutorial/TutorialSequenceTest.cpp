// The booster lessons' sequence and their asset on a bare world: what placements and hammer hits
// do before and at the last step, that a removed lesson is off the bus, and when the asset fires.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.h"
#include "engine/present/StateMachine.h"
#include "progress/StoreFixture.h"
#include "shell/MessageManager.h"
#include "tutorial/StepTutorialEvent.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSequence.h"

namespace {

// Each test builds a lesson by hand on a world without a board, drives it with Next() and bus
// messages, then runs a frame so that a removal can finish. The controller made in SetUp is there
// to show whether a lesson is active, and the store holds the level index and the finished
// lessons.
class TutorialSequenceTest : public progress_test::StoreTest {
  protected:
    void SetUp() override {
        StoreTest::SetUp();
        store = CreateStore();
        engine::World::BuildScope scope(*world);
        controller = world->Create("Tutorials")->Add<TutorialController>();
        // Set before the first frame runs, so the flag is already in place when the controller is
        // first stepped.
        controller->loadFromContent = false;
        Frames(1);
    }

    // A lesson of `states` plain steps (no board needed), started for `level`.
    TutorialSequence* MakeSequence(int level, int states = 2) {
        // The step objects are made under the state machine's object, all inactive, and Set()
        // comes last, when the steps are there to enter. With the default of 2 states the lesson
        // stands at index 0 and a single Next() brings it to the last one.
        engine::World::BuildScope scope(*world);
        engine::Object* root = world->Create("Lesson");
        auto* seq = root->Add<TutorialSequence>();
        engine::Object* steps = world->Create("Steps", root);
        seq->mStateMachine = steps->Add<engine::StateMachine>();
        for (int i = 0; i < states; ++i) world->Create("Step" + std::to_string(i), steps)->SetActive(false);
        seq->Set(level);
        return seq;
    }
    // A Ref can still give the object during the frame in which it was marked for removal, so a
    // lesson counts as alive only when it is both reachable and not waiting to be destroyed.
    bool Alive(const engine::Ref<TutorialSequence>& seq) {
        return seq.get() && !seq->object().IsPendingDestroy();
    }
    // The handler is compared by address and not called or read, so the question can be asked
    // about a lesson that has already been removed. A message type without an entry counts as not
    // subscribed.
    static bool Subscribed(GameEventType type, const IMessageHandle* h) {
        const auto& subs = MessageManager::Instance()->subcribers;
        auto it = subs.find(type);
        return it != subs.end() && std::find(it->second.begin(), it->second.end(), h) != it->second.end();
    }

    DataControl* store = nullptr;
    TutorialController* controller = nullptr;
};

TEST_F(TutorialSequenceTest, BeforeItsLastStepPlacementsAndHitsChangeNothing) {
    // Three steps give the indexes 0, 1 and 2. The loop tests 0 and 1 and leaves the lesson on 2,
    // where the checks after it start.
    engine::Ref<TutorialSequence> seq(MakeSequence(5, 3));
    EXPECT_TRUE(TutorialController::IsTutorialActive());
    EXPECT_EQ(seq->mStateMachine->CurrentIndex(), 0);
    // Both messages carry the lesson's own level, so the only reason for them to be ignored is
    // that the step is not the last. Next() at the end of the pass moves 0 to 1, then 1 to 2.
    for (int state = 0; state < 2; ++state) {
        Publish(GameEventType::OnPiecePlaced, {MessageValue(5)});
        Publish(GameEventType::OnHammerHit, {MessageValue(5)});
        Frames(1);
        ASSERT_TRUE(Alive(seq)) << "state " << state;
        EXPECT_TRUE(TutorialController::IsTutorialActive());
        EXPECT_EQ(seq->mStateMachine->CurrentIndex(), state) << "the messages do not move it on";
        EXPECT_TRUE(seq->Next());
    }
    EXPECT_TRUE(seq->IsAtLastState());
    EXPECT_FALSE(seq->Next()) << "no step after the last";
}

TEST_F(TutorialSequenceTest, AtItsLastStepThePlacementOnItsLevelRemovesIt) {
    engine::Ref<TutorialSequence> seq(MakeSequence(8));
    seq->Next();
    ASSERT_TRUE(seq->IsAtLastState());
    // Another level's placement, or one without a level, is not its.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(7)});
    // No values at all: the handler has to cope with a missing level and must not take it for its
    // own.
    Publish(GameEventType::OnPiecePlaced);
    Frames(1);
    ASSERT_TRUE(Alive(seq));
    EXPECT_EQ(TutorialSequence::Current(), seq.get());

    // Taken while the lesson still exists, because the Ref gives null later. From here on the
    // pointer only serves as an address to look for on the bus.
    TutorialSequence* raw = seq.get();
    Publish(GameEventType::OnPiecePlaced, {MessageValue(8)});
    // Asked before any frame has run: the lesson must unsubscribe while it handles the placement.
    // If it waited for its destruction, a second message in the same frame would still reach it.
    EXPECT_FALSE(Subscribed(GameEventType::OnHammerHit, raw)) << "off the bus at once";
    EXPECT_FALSE(Subscribed(GameEventType::OnPiecePlaced, raw));
    Frames(1);
    EXPECT_FALSE(seq.get());
    EXPECT_EQ(TutorialSequence::Current(), nullptr);
    EXPECT_FALSE(TutorialController::IsTutorialActive());
    // Afterwards hits and placements reach nothing (under the sanitizers a call into the removed
    // lesson would be caught here).
    Publish(GameEventType::OnHammerHit, {MessageValue(8)});
    Publish(GameEventType::OnPiecePlaced, {MessageValue(8)});
    Frames(1);
    EXPECT_FALSE(TutorialController::IsTutorialActive());
}

TEST_F(TutorialSequenceTest, AtItsLastStepTheHammerHitOnItsLevelRemovesIt) {
    engine::Ref<TutorialSequence> seq(MakeSequence(5));
    // One step forward is enough, as the default lesson has two steps.
    seq->Next();
    Publish(GameEventType::OnHammerHit, {MessageValue(5)});
    Frames(1);
    EXPECT_FALSE(seq.get());
    EXPECT_FALSE(TutorialController::IsTutorialActive());
}

// The asset, with a sequence template that makes a plain two-step lesson.
TutorialSequence* PlainLesson(engine::World& world, const std::vector<TutorialStep>& steps) {
    // Makes one inactive state for each step and reads nothing else from them. Unlike MakeSequence
    // it does not call Set(): the level is filled in by the event that asked for the lesson, which
    // the test sees as id 5.
    engine::World::BuildScope scope(world);
    engine::Object* root = world.Create("Lesson");
    auto* seq = root->Add<TutorialSequence>();
    engine::Object* states = world.Create("Steps", root);
    seq->mStateMachine = states->Add<engine::StateMachine>();
    for (std::size_t i = 0; i < steps.size(); ++i) world.Create("Step", states)->SetActive(false);
    return seq;
}

TEST_F(TutorialSequenceTest, TheLessonFiresOnceOnItsLevelOutsidePostGameAndIsSavedAsDone) {
    auto lesson = std::make_shared<StepTutorialEvent>();
    lesson->id = 5;
    lesson->messageType = GameEventType::OnGameStart;
    // Only the number of steps matters here, since PlainLesson ignores their kinds and texts.
    lesson->steps = {TutorialStep{TutorialStep::Kind::Focus, TutorialStep::Hammer, "a"},
                     TutorialStep{TutorialStep::Kind::HammerStep3, 0, "b"}};
    lesson->tutorialSequence = PlainLesson;
    lesson->Register();

    Publish(GameEventType::OnGameStart, {MessageValue(4)});
    EXPECT_EQ(TutorialSequence::Current(), nullptr) << "another level";

    // The message below still names level 5, so the stored index alone has to hold the lesson
    // back.
    store->gameData.LevelIndex = 55;  // post-game
    Publish(GameEventType::OnGameStart, {MessageValue(5)});
    EXPECT_EQ(TutorialSequence::Current(), nullptr) << "post-game";
    // The index counts from 0, so 4 is level 5.
    store->gameData.LevelIndex = 4;

    Publish(GameEventType::OnGameStart, {MessageValue(5)});
    TutorialSequence* seq = TutorialSequence::Current();
    ASSERT_NE(seq, nullptr);
    EXPECT_EQ(seq->id, 5);
    EXPECT_TRUE(lesson->isCompleted);
    EXPECT_TRUE(store->HasCompletedTutorial(5)) << "saved as done when it starts";
    EXPECT_TRUE(TutorialController::IsTutorialActive());
    // The first lesson is taken away by hand. Otherwise it would still be the current one below,
    // and a wrongly started second lesson could not be told from it.
    world->Destroy(&seq->object());
    Frames(1);

    // The level again (a restart): no second lesson.
    Publish(GameEventType::OnGameStart, {MessageValue(5)});
    EXPECT_EQ(TutorialSequence::Current(), nullptr);
    lesson->UnRegister();

    // A later run reads it back as done; the first-run reset opens it again.
    auto again = std::make_shared<StepTutorialEvent>();
    again->id = 5;
    // A new event object knows nothing of the first one, so its completed flag can only come from
    // what was stored.
    again->LoadFromJson();
    EXPECT_TRUE(again->isCompleted);
    again->Reset();
    EXPECT_FALSE(again->isCompleted);
}

}  // namespace
