/*
 * Exercises the message bus with handlers that leave a trace. Probes append their names to one
 * shared log and then run an optional hook, so a test can remove subscribers, publish again or
 * throw in the middle of a delivery and afterwards compare the log with the expected order. The
 * fixture clears the log and attaches the bus to the test's world before each test. Delivery is
 * synchronous, which lets the checks follow a send directly without running frames.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/MessageManager.h"
#include "support/WorldFixture.h"

namespace {

// Names in order of delivery. It is global, so it outlives a test and SetUp has to clear it.
std::vector<std::string> g_calls;

class Probe : public IMessageHandle {
  public:
    explicit Probe(std::string name) : name(std::move(name)) {}
    std::string name;
    std::function<void(const Message&)> onHandle;
    void Handle(const Message& m) override {
        // Logged before the hook runs, so a handler that throws still appears, and an outer
        // handler comes before those it triggers.
        g_calls.push_back(name);
        if (onHandle) onHandle(m);
    }
};

class EventBus : public testing_support::WorldTest {
  protected:
    void SetUp() override {
        // The base fixture goes first because Ensure needs the world.
        WorldTest::SetUp();
        g_calls.clear();
        bus = MessageManager::Ensure(*world);
    }
    MessageManager* bus = nullptr;
};

TEST_F(EventBus, Bus_DeliversLastSubscriberFirstAndEachOnce) {
    Probe a("a"), b("b"), c("c");
    bus->AddSubcriber(GameEventType::OnPiecePlaced, &a);
    bus->AddSubcriber(GameEventType::OnPiecePlaced, &b);
    bus->AddSubcriber(GameEventType::OnPiecePlaced, &b);  // twice: still delivered once
    bus->AddSubcriber(GameEventType::OnPiecePlaced, &c);
    // A subscription to another type must not add a second "a" to the OnPiecePlaced delivery.
    bus->AddSubcriber(GameEventType::OnGameEnd, &a);
    bus->SendMessage(Message(GameEventType::OnPiecePlaced, {MessageValue(3)}));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c", "b", "a"}));
    g_calls.clear();
    bus->SendMessage(Message(GameEventType::OnUserIdle));  // nobody listens
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventBus, Bus_RemovalDuringDeliverySkipsNoOneAndRepeatsNoOne) {
    // The handlers subscribe as h0, h1, h2 and are called as h2, h1, h0. When h2 removes h0, h0's
    // turn has not come, so the log is h2, h1. When h1 removes h2, the list shrinks behind the
    // delivery, and h0 must still be called exactly once.
    struct Case {
        const char* what;
        int remover;               // index of the handler that removes
        std::vector<int> removes;  // whom it removes
        std::vector<std::string> expected;
    } cases[] = {
        {"removes itself", 2, {2}, {"h2", "h1", "h0"}},
        {"removes itself in the middle", 1, {1}, {"h2", "h1", "h0"}},
        {"removes an earlier subscriber not yet called", 2, {0}, {"h2", "h1"}},
        {"removes one already called", 1, {2}, {"h2", "h1", "h0"}},
        {"removes everyone", 2, {0, 1, 2}, {"h2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        g_calls.clear();
        std::vector<std::unique_ptr<Probe>> hs;
        for (int i = 0; i < 3; ++i) hs.push_back(std::make_unique<Probe>("h" + std::to_string(i)));
        for (auto& h : hs) bus->AddSubcriber(GameEventType::OnHammerHit, h.get());
        // The references to c and hs stay valid because the hook runs inside SendMessage, within
        // this iteration.
        hs[c.remover]->onHandle = [&](const Message&) {
            for (int r : c.removes) bus->RemoveSubcriber(GameEventType::OnHammerHit, hs[r].get());
        };
        bus->SendMessage(Message(GameEventType::OnHammerHit));
        EXPECT_EQ(g_calls, c.expected);
        // Empties the list for the next case. Handlers that the hook already took out are removed
        // a second time here, which must do nothing.
        for (auto& h : hs) bus->RemoveSubcriber(GameEventType::OnHammerHit, h.get());
    }
}

TEST_F(EventBus, Bus_RemovingWhatWasNeverAddedDoesNothing) {
    Probe a("a"), stranger("x");
    bus->RemoveSubcriber(GameEventType::OnMapRotate, &stranger);  // no list for the type
    bus->AddSubcriber(GameEventType::OnMapRotate, &a);
    bus->RemoveSubcriber(GameEventType::OnMapRotate, &stranger);  // not in the list
    bus->SendMessage(Message(GameEventType::OnMapRotate));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a"}));
}

TEST_F(EventBus, Bus_ResourceChangeRefreshesOnlyTheMatchingCounter) {
    class Counter : public IMessageHandle {
      public:
        explicit Counter(std::string key) : key(std::move(key)) {}
        std::string key;
        int refreshes = 0;
        void Handle(const Message& m) override {
            // The bus calls all subscribers of the type whatever the payload says; the choice is
            // made here, by comparing the first value with the counter's own key.
            if (m.At(0).AsString() == key) ++refreshes;
        }
    };
    Counter coins("c_1"), hearts("c_3"), hammers("c_5");
    for (Counter* c : {&coins, &hearts, &hammers}) bus->AddSubcriber(GameEventType::OnResourceChange, c);
    Publish(GameEventType::OnResourceChange, {MessageValue("c_1")});
    EXPECT_EQ(coins.refreshes, 1);
    EXPECT_EQ(hearts.refreshes, 0);
    EXPECT_EQ(hammers.refreshes, 0);
}

TEST_F(EventBus, Bus_NestedPublishAndFailingHandler) {
    Probe outer("outer"), inner("inner"), later("later");
    // Subscribed first, so it is called last: "later" shows whether the delivery went on after
    // "outer".
    bus->AddSubcriber(GameEventType::OnGameStart, &later);
    bus->AddSubcriber(GameEventType::OnGameStart, &outer);
    bus->AddSubcriber(GameEventType::OnGameEnd, &inner);
    outer.onHandle = [&](const Message&) { Publish(GameEventType::OnGameEnd); };
    Publish(GameEventType::OnGameStart);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"outer", "inner", "later"}))
        << "nested delivery happens at once";

    g_calls.clear();
    outer.onHandle = [](const Message&) { throw std::runtime_error("handler failed"); };
    // Publish has to return normally although the handler throws, or the test would stop here.
    Publish(GameEventType::OnGameStart);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"outer"})) << "a failing handler ends the delivery";
}

TEST_F(EventBus, Bus_DestroyedSubscriberLeavesItsLists) {
    auto gone = std::make_unique<Probe>("gone");
    Probe stays("stays");
    bus->AddSubcriber(GameEventType::OnClaimReward, &stays);
    bus->AddSubcriber(GameEventType::OnClaimReward, gone.get());
    // No RemoveSubcriber call comes before this, so the destruction itself must take the entry
    // out; otherwise the next Publish would call through a dangling pointer.
    gone.reset();
    EXPECT_EQ(bus->SubscriberCount(GameEventType::OnClaimReward), 1u);
    Publish(GameEventType::OnClaimReward, {MessageValue(1)});
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stays"}));
}

TEST_F(EventBus, Bus_PayloadIsReadByPositionWithItsType) {
    struct Info {
        int size = 7;
    } info;
    Message m(GameEventType::OnGameStart, {MessageValue(12), MessageValue::Reference(&info)});
    EXPECT_EQ(m.At(0).AsInt(), 12);
    ASSERT_NE(m.At(1).As<Info>(), nullptr);
    EXPECT_EQ(m.At(1).As<Info>()->size, 7);
    EXPECT_EQ(m.At(1).As<int>(), nullptr) << "a reference is read only as its own type";
    EXPECT_EQ(m.At(5).AsInt(-1), -1) << "past the end reads as empty";
    // The slot holds the int 12, and reading it as a string gives an empty string, not "12".
    EXPECT_EQ(m.At(0).AsString(), "");
}

TEST_F(EventBus, Bus_ADuplicateBusDestroysItselfAndTheFirstSurvivesSceneChanges) {
    // Loading this scene adds a second bus while the first one is still alive.
    world->scenes().Register(
        "Next", [](engine::World& w, engine::Scene&) { w.Create("bus")->Add<MessageManager>(); });
    world->scenes().Load("Next");
    Frames(3);
    EXPECT_EQ(MessageManager::Instance(), bus);
    EXPECT_EQ(world->FindObjectsOfType<MessageManager>().size(), 1u);
}

}  // namespace
