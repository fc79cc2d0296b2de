/*
 * Checks that events sort by ascending id and that an event compares greater than null.
 */
#include <gtest/gtest.h>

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

TEST(GameEventOrder, CompareToOrdersByIdAndAnyEventBeatsNone) {
    StepEvent a, b;
    a.id = 1;
    b.id = 2;
    EXPECT_LT(a.CompareTo(&b), 0);
    EXPECT_GT(b.CompareTo(&a), 0);
    EXPECT_EQ(a.CompareTo(&a), 0);
    // Even a, which has the lowest id here, ranks above null.
    EXPECT_GT(a.CompareTo(nullptr), 0);
}

}  // namespace
