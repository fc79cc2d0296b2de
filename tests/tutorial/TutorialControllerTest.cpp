// The tutorial controller and its assets on a bare world: the first-run reset, one registration per
// run, a duplicate that changes nothing, the content table and the hand's curve.
#include <gtest/gtest.h>

#include "engine/io/Prefs.h"
#include "progress/StoreFixture.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/InstructionTutorial.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialTable.h"
#include "tutorial/UserIdleHandTutEvent.h"

namespace {

// Stands in for a real tutorial and counts the calls the controller and the bus make on it. It
// completes itself when the first value of a message equals its id, so a test finishes it by
// publishing that number.
class CountingEvent : public GameEvent {
  public:
    int resets = 0, loads = 0, handled = 0;
    void Reset() override {
        ++resets;
        // Lets a test tell that the first-run reset really reopened an event completed beforehand.
        isCompleted = false;
    }
    void Handle(const Message& m) override {
        // Counted before the id is compared, so a message meant for another event still shows that
        // this one was subscribed.
        ++handled;
        if (m.At(0).AsInt() == id) isCompleted = true;
    }
    void LoadFromJson() override { ++loads; }
};

class TutorialControllerTest : public progress_test::StoreTest {
  protected:
    // The fields are filled in while the build scope is open, before the controller's first run
    // uses them. With loadFromContent off, the events come from the caller and not from the
    // content table. The caller keeps its own shared pointers, so the counters can be read even
    // after the controller is destroyed.
    TutorialController* MakeController(std::vector<std::shared_ptr<GameEvent>> events, const char* name) {
        engine::World::BuildScope scope(*world);
        auto* c = world->Create(name)->Add<TutorialController>();
        c->loadFromContent = false;
        c->registerEvents = std::move(events);
        return c;
    }
};

TEST_F(TutorialControllerTest, FirstRunResetsOnceThenRegistersWhatIsOpen) {
    DataControl* store = CreateStore();
    auto open = std::make_shared<CountingEvent>();
    open->id = 3;
    open->messageType = GameEventType::OnPiecePlaced;
    auto done = std::make_shared<CountingEvent>();
    done->id = 4;
    done->messageType = GameEventType::OnPiecePlaced;
    TutorialController* c = MakeController({open, done}, "Tutorials");
    // Completed before the controller first runs: the first-run reset opens it again.
    done->isCompleted = true;
    // The first frame is where the controller runs: it resets both events, notes in the prefs that
    // this was done, and loads and registers the open ones.
    Frames(1);
    EXPECT_EQ(open->resets, 1);
    EXPECT_EQ(done->resets, 1);
    EXPECT_FALSE(done->isCompleted);
    EXPECT_EQ(engine::Prefs::GetInt(TutorialController::FirstTimeInitKey), 1);
    EXPECT_TRUE(c->hasInit);
    EXPECT_EQ(open->loads, 1);
    c->InitEvent();  // once per run
    EXPECT_EQ(open->loads, 1);

    // Both events listen to this message, but the value 3 matches only the id of `open`; `done`
    // has id 4 and is not completed by it.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(3)});
    EXPECT_EQ(open->handled, 1);
    EXPECT_TRUE(open->isCompleted);
    EXPECT_FALSE(store->HasCompletedTutorial(3)) << "saved when it leaves the bus";

    // The controller going away saves what is done and leaves the bus.
    world->DestroyImmediate(&c->object());
    EXPECT_TRUE(store->HasCompletedTutorial(3));
    // The same message again: the count staying at 1 shows that the event was really unsubscribed.
    Publish(GameEventType::OnPiecePlaced, {MessageValue(3)});
    EXPECT_EQ(open->handled, 1);
}

TEST_F(TutorialControllerTest, ASecondControllerChangesNothing) {
    CreateStore();
    auto event = std::make_shared<CountingEvent>();
    event->id = 1;
    event->messageType = GameEventType::OnGameStart;
    TutorialController* first = MakeController({event}, "Tutorials");
    Frames(1);
    // Set by hand as a mark on the first controller: a duplicate that cleared the shared state
    // while discarding itself would be noticed.
    first->tutorialIsActive = true;
    // Remembered before the duplicate exists; a subscription added or removed by it would change
    // the number.
    const std::size_t listeners = MessageManager::Instance()->SubscriberCount(GameEventType::OnGameStart);

    // Same id and message as the first event, so if the duplicate did register it, the message
    // published below would reach it as well.
    auto other = std::make_shared<CountingEvent>();
    other->id = 1;
    other->messageType = GameEventType::OnGameStart;
    MakeController({other}, "Tutorials2");
    Frames(2);  // the duplicate runs, discards itself and is gone
    EXPECT_EQ(TutorialController::Instance(), first);
    EXPECT_TRUE(first->tutorialIsActive);
    EXPECT_EQ(world->Find("Tutorials2"), nullptr);
    EXPECT_EQ(MessageManager::Instance()->SubscriberCount(GameEventType::OnGameStart), listeners);
    // The sum is zero only if both counts are, so the duplicate has neither reset nor loaded its
    // event.
    EXPECT_EQ(other->resets + other->loads, 0);
    Publish(GameEventType::OnGameStart, {MessageValue(1)});
    EXPECT_EQ(event->handled, 1) << "the first one's registration still holds";
    EXPECT_EQ(other->handled, 0);
}

TEST_F(TutorialControllerTest, ALaterRunResetsNothingAndKeepsWhatTheSaveListsAsDone) {
    DataControl* store = CreateStore();
    // With the first-run mark already set, the controller takes this for a later run and skips the
    // reset that would reopen the event.
    engine::Prefs::SetInt(TutorialController::FirstTimeInitKey, 1);
    auto event = std::make_shared<CountingEvent>();
    event->isCompleted = true;
    MakeController({event}, "Tutorials");
    Frames(1);
    EXPECT_EQ(event->resets, 0);
    EXPECT_TRUE(event->isCompleted);
    EXPECT_EQ(MessageManager::Instance()->SubscriberCount(event->messageType), 0u)
        << "a completed tutorial does not join the bus";
    (void)store;
}

TEST(TutorialTable, ReadsGoodRowsAndLeavesOutBadOnesWithAReason) {
    struct Case {
        const char* row;
        // Part of the expected warning, so a change to the rest of its wording does not break the
        // test.
        const char* warning;  // null: read
    };
    // The rows sit close to the limits: level 0 is accepted but a missing level is not, and a hand
    // with cell -1 or a wait of 0 is refused. The last row is a bare string instead of an object
    // and gets the same warning as a missing level.
    const Case cases[] = {
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 7, "timeWaitToTrigger": 15})",
         nullptr},
        {R"({"level": 0, "kind": "idleHint", "message": "OnUserIdle"})", nullptr},
        {R"({"kind": "hand", "message": "OnGameStart"})", "needs level"},
        {R"({"level": 1, "kind": "hand", "message": "OnNothing"})", "not a message"},
        {R"({"level": 1, "kind": "fireworks", "message": "OnGameStart"})", "unknown kind"},
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": -1})", "a hand needs"},
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "timeWaitToTrigger": 0})", "a hand needs"},
        {R"("hand")", "needs level"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> warnings;
        // Each row is parsed in a table of its own, so the one warning expected for a bad row can
        // only be about that row.
        auto rows = TutorialTable::Parse(std::string(R"({"tutorials": [)") + c.row + "]}", &warnings);
        if (!c.warning) {
            EXPECT_EQ(rows.size(), 1u) << c.row;
            EXPECT_TRUE(warnings.empty()) << c.row;
        } else {
            EXPECT_TRUE(rows.empty()) << c.row;
            // Must be fatal, because the next line reads the first warning. It also ends the whole
            // test, so the rows after a failing one are not tried.
            ASSERT_EQ(warnings.size(), 1u) << c.row;
            EXPECT_NE(warnings[0].find(c.warning), std::string::npos) << warnings[0];
        }
    }
    std::vector<std::string> warnings;
    // Valid JSON, but an array instead of an object with "tutorials": it gives no rows and one
    // warning rather than an exception.
    EXPECT_TRUE(TutorialTable::Parse("[]", &warnings).empty());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST(TutorialTable, MakesTheEventKindsWithTheirValues) {
    auto rows = TutorialTable::Parse(R"({"tutorials": [
        {"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 9, "timeWaitToTrigger": 20},
        {"level": 0, "kind": "idleHint", "message": "OnUserIdle"}]})");
    // The events come in the order of the rows, which the indexes below rely on.
    auto events = TutorialTable::MakeEvents(rows);
    ASSERT_EQ(events.size(), 2u);
    auto* hand = dynamic_cast<HandTutorialEvent*>(events[0].get());
    // Fatal because the checks after it dereference the pointer; a null means the row was made
    // into some other kind of event.
    ASSERT_NE(hand, nullptr);
    // The id is the row's level.
    EXPECT_EQ(hand->id, 1);
    EXPECT_EQ(hand->messageType, GameEventType::OnGameStart);
    EXPECT_EQ(hand->cell, 9);
    EXPECT_EQ(hand->timeWaitToTrigger, 20);
    ASSERT_NE(dynamic_cast<UserIdleHandTutEvent*>(events[1].get()), nullptr);
    EXPECT_EQ(events[1]->messageType, GameEventType::OnUserIdle);
}

TEST(InstructionTutorialCurve, RunsFromStartToEndAboveTheBoardAndBulgesTowardsPlusX) {
    const engine::Vec3 start{-2, 0, -4}, end{1, 0, 2};
    auto points = InstructionTutorial::CurvePoints(start, end, 30);
    ASSERT_EQ(points.size(), 30u);
    // The curve does not touch the given points: both ends are moved by the same offset, so the
    // expected ends are moved here in the same way.
    const engine::Vec3 a = start + InstructionTutorial::CurveOffset,
                       b = end + InstructionTutorial::CurveOffset;
    EXPECT_NEAR(points.front().x, a.x, 1e-5);
    EXPECT_NEAR(points.front().y, a.y, 1e-5);
    EXPECT_NEAR(points.front().z, a.z, 1e-5);
    EXPECT_NEAR(points.back().x, b.x, 1e-5);
    EXPECT_NEAR(points.back().z, b.z, 1e-5);
    // Both inner control points at the midpoint + 3 on x: at t = 1/2 the curve is 3 * 3/4 off.
    auto mid = InstructionTutorial::CurvePoints(start, end, 3)[1];
    EXPECT_NEAR(mid.x, (a.x + b.x) / 2 + 2.25f, 1e-5);
    EXPECT_NEAR(mid.z, (a.z + b.z) / 2, 1e-5);
    // Start and end are both at height 0 and the bulge is on x alone, so the height of 2 comes
    // entirely from the offset.
    EXPECT_NEAR(mid.y, 2.0f, 1e-5);
}

}  // namespace

namespace {

// Three made-up levels: level 1 has an open empty cell 0, a stacked cell 1 and a score lock on
// cell 2; level 2 has a wood cell; level 3 a second wood cell.
std::optional<LevelResource> FakeLevel(int n) {
    // Outside 1 to 3 there is no level, which is what the row for level 9 runs into.
    if (n < 1 || n > 3) return std::nullopt;
    LevelResource l;
    // Only cells 0 to 2 exist, so a hand on cell 7 is off the board and the swap lesson cannot
    // find cell 6.
    l.board.cells.resize(3);
    for (int i = 0; i < 3; ++i) l.board.cells[static_cast<std::size_t>(i)].id = i;
    if (n == 1) {
        // The only stack in the three levels. The hammer lesson needs it on level 1, and it also
        // makes cell 1 unfit for the hand, which wants an empty cell.
        l.board.cells[1].pieces = "0 0";
        l.board.cells[2].type = PlatType::Lock;
    } else {
        // Levels 2 and 3 both get the wood cell, so a popup announcing it as new fits level 2 and
        // is refused on level 3.
        l.board.cells[2].type = PlatType::WoodLock;
    }
    return l;
}

// The boosters unlock at 1 (hammer), 2 (swap) and 3 (reroll).
int FakeUnlock(const std::string& key) {
    // Any other key gives -1.
    return key == "b_1" ? 1 : key == "b_2" ? 2 : key == "b_3" ? 3 : -1;
}

TEST(TutorialTableCheck, NamesEveryTutorialThatDoesNotFitItsLevel) {
    struct Case {
        const char* row;
        const char* fault;  // null: clean
    };
    // Each bad row is meant to break one rule only, since the loop expects exactly one fault. The
    // lesson rows take their level from FakeUnlock: the reroll lesson is accepted on level 3,
    // where it unlocks, and refused on level 1.
    const Case cases[] = {
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 0})", nullptr},
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 1})", "must be open and empty"},
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 2})", "must be open and empty"},
        {R"({"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 7})",
         "cell 7 is not on the board"},
        {R"({"level": 9, "kind": "hand", "message": "OnGameStart", "cell": 0})", "there is no level 9"},
        {R"({"level": 2, "kind": "newElement", "message": "OnGameStart", "element": "WoodLock", "title": "W", "description": "d"})",
         nullptr},
        {R"({"level": 3, "kind": "newElement", "message": "OnGameStart", "element": "WoodLock", "title": "W", "description": "d"})",
         "level 2 already has a cell of type WoodLock"},
        {R"({"level": 2, "kind": "newElement", "message": "OnGameStart", "element": "IceLock", "title": "I", "description": "d"})",
         "has no cell of type IceLock"},
        {R"({"level": 2, "kind": "newElement", "message": "OnGameStart", "element": "Lava", "title": "I", "description": "d"})",
         "a new-element popup needs"},
        // Booster lessons: level 1 has a stack on cell 1 for the hammer; no level has the swap pair.
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "hammer"}, {"step": "HammerStep3"}]})",
         nullptr},
        {R"({"level": 3, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "reroll", "text": "t"}, {"step": "place"}]})",
         nullptr},
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "reroll"}, {"step": "place"}]})",
         "the reroll unlocks at level 3"},
        {R"({"level": 2, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "swap"}, {"step": "HandStep3"}]})",
         "needs cell 6 open"},
        {R"({"level": 2, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "swap"}, {"step": "HammerStep3"}]})",
         "must be a focus and then its booster's step"},
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "HammerStep3"}, {"step": "focus", "booster": "hammer"}]})",
         "must be a focus and then its booster's step"},
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "hammer"}]})",
         "needs \"steps\""},
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "focus", "booster": "axe"}, {"step": "HammerStep3"}]})",
         "focus needs a booster"},
        {R"({"level": 1, "kind": "steps", "message": "OnGameStart", "steps": [{"step": "wiggle"}, {"step": "HammerStep3"}]})",
         "step \"wiggle\" is not one of"},
    };
    for (const Case& c : cases) {
        // The 3 is the last level FakeLevel builds; the two functions stand in for the real level
        // and unlock data, so the test does not depend on the game's content.
        auto faults =
            TutorialTable::Check(std::string(R"({"tutorials": [)") + c.row + "]}", 3, FakeLevel, FakeUnlock);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << c.row << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            // Fatal, as the next line reads the first fault; more than one would mean that the row
            // also breaks another rule.
            ASSERT_EQ(faults.size(), 1u) << c.row;
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
    // The row is the one accepted as the first case above, so neither copy has a fault of its own
    // and the single one reported is the repetition. No unlock lookup is passed, as no booster is
    // involved.
    auto twice = TutorialTable::Check(
        R"({"tutorials": [{"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 0},
                          {"level": 1, "kind": "hand", "message": "OnGameStart", "cell": 0}]})",
        3, FakeLevel);
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_NE(twice[0].find("listed twice"), std::string::npos);

    // A hammer lesson on a board that starts without a stack (the hammer unlocking there).
    auto bare = TutorialTable::Check(
        R"({"tutorials": [{"level": 2, "kind": "steps", "message": "OnGameStart",
                           "steps": [{"step": "focus", "booster": "hammer"}, {"step": "HammerStep3"}]}]})",
        3, FakeLevel, [](const std::string& key) { return key == "b_1" ? 2 : -1; });
    ASSERT_EQ(bare.size(), 1u);
    EXPECT_NE(bare[0].find("without a stack for the hammer"), std::string::npos) << bare[0];
}

}  // namespace
