#include <gtest/gtest.h>

#include "progress/StoreFixture.h"
#include "shell/GameEvent.h"

namespace {

class StepEvent : public GameEvent {
  public:
    int resets = 0, loads = 0, handled = 0;
    void Reset() override {
        ++resets;
        isCompleted = false;
    }
    void Handle(const Message& m) override {
        ++handled;
        if (m.At(0).AsInt() == id) isCompleted = true;  // a level-bound step completes on its level
    }
    void LoadFromJson() override { ++loads; }
};

class GameEventTest : public progress_test::StoreTest {};

TEST_F(GameEventTest, EventManager_FirstRunResetsOnceThenRegistersWhatIsOpen) {
    DataControl* store = CreateStore();
    auto open = std::make_shared<StepEvent>();
    open->id = 3;
    open->messageType = GameEventType::OnPiecePlaced;
    auto done = std::make_shared<StepEvent>();
    done->id = 4;
    done->messageType = GameEventType::OnPiecePlaced;

    auto* manager = world->Create("Events")->Add<EventManager>();
    manager->registerEvents = {open, done};
    Frames(1);  // first run: the device has never initialised its events
    EXPECT_EQ(open->resets, 1);
    EXPECT_EQ(engine::Prefs::GetInt("FirstTimeInitGameEvent"), 1);

    done->isCompleted = true;
    manager->InitiateGameEvent();
    manager->InitiateGameEvent();  // once per run
    EXPECT_EQ(open->loads, 1);
    EXPECT_TRUE(store->HasCompletedTutorial(4)) << "leaving the bus records a completed step";

    Publish(GameEventType::OnPiecePlaced, {MessageValue(3)});
    EXPECT_EQ(open->handled, 1);
    EXPECT_EQ(done->handled, 0) << "a completed event is not registered again";
    EXPECT_TRUE(open->isCompleted);

    open->UnRegister();
    open->UnRegister();
    EXPECT_EQ(store->gameData.tutorialData.completedTutorials, (std::vector<int>{4, 3}))
        << "each completed step is recorded once";

    // A later run with the preference set resets nothing.
    auto second = world->Create("Events2")->Add<EventManager>();
    auto fresh = std::make_shared<StepEvent>();
    second->registerEvents = {fresh};
    Frames(1);
    EXPECT_EQ(fresh->resets, 0);
}

TEST(GameEventOrder, CompareToOrdersByIdAndAnyEventBeatsNone) {
    StepEvent a, b;
    a.id = 1;
    b.id = 2;
    EXPECT_LT(a.CompareTo(&b), 0);
    EXPECT_GT(b.CompareTo(&a), 0);
    EXPECT_EQ(a.CompareTo(&a), 0);
    EXPECT_GT(a.CompareTo(nullptr), 0);
}

}  // namespace
