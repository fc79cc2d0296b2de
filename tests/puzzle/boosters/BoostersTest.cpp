// The three boosters on the simulator's path with a player store: what each use costs and logs,
// the swap's exchange, the reroll's new set, the hammer's blow, the unlock popup on each booster's
// level, and the booster table in the content.
#include <gtest/gtest.h>

#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "progress/rewards/RewardPopupUI.h"
#include "puzzle/PlayTestSupport.h"
#include "puzzle/board/PuzzleInspect.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/boosters/Booster.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HammerEffect.h"
#include "puzzle/boosters/HandBooster.h"
#include "puzzle/boosters/RerollBooster.h"
#include "puzzle/levels/ConfigLoader.h"
#include "shell/UIController.h"

namespace {

using namespace puzzle_test;

// Remembers each message of one type with its first datum, and what a probe reads at that moment.
struct Watch : IMessageHandle {
    // The subscription lasts as long as the object, so a Watch hears just the messages published
    // while it is in scope. It registers its own address and must therefore stay where it was
    // built.
    explicit Watch(GameEventType type, std::function<int()> probe = {}) : probe(std::move(probe)) {
        MessageManager::Instance()->AddSubcriber(type, this);
    }
    ~Watch() override {
        // The message manager may already be gone when a Watch is destroyed, so it is asked for
        // again and tested. Without the removal the manager would keep a pointer to a dead object.
        if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    }
    void Handle(const Message& m) override {
        data.push_back(m.At(0).AsInt(-1));
        // The probe runs inside the delivery of the message, so it reads the game as it stands at
        // that moment and not after the frame or the whole move is done.
        if (probe) probed.push_back(probe());
    }
    std::function<int()> probe;
    std::vector<int> data, probed;
};

// Cells 0 and 1 hold stacks and cells 2 to 4 are empty. No cell lists a neighbour, so nothing
// merges and a change in the stacks comes from the booster alone.
const char* kSmallBoard = R"({"board": {"cells": [{"pieces": [1, 1]}, {"pieces": [3]}, {}, {}, {}]}})";

// --- paying ------------------------------------------------------------------------------------

struct PayCase {
    // One use of a booster with the player's stock before and after it. The value of used is what
    // Apply returns, and it is true for a cancelled use too. An empty log list marks a use that
    // cost nothing or was refused.
    const char* name;
    SimMove move;
    const char* key;
    int held, coins;
    bool used;
    int heldAfter, coinsAfter;
    std::vector<std::string> logs;
    WeeklyTarget own;  // the booster's own weekly task
};

class Paying : public PlayTest, public ::testing::WithParamInterface<PayCase> {};

// Plays one move against a prepared stock, then compares the booster, the coins, the resource log
// and the weekly tasks.
TEST_P(Paying, TakesOneHeldBoosterOrItsCoinsAndLogsIt) {
    const PayCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    DataControl* store = AddStore();
    store->SetResource(c.key, c.held, true);
    store->SetResource("c_1", c.coins, true);
    const std::vector<WeeklyTarget> kinds = {WeeklyTarget::UseBoosterXTimes, WeeklyTarget::UseHammerXTimes,
                                             WeeklyTarget::UseSwapXTimes, WeeklyTarget::UseRefreshXTimes};
    // The tasks are added in the order of kinds, so process[i] below belongs to kinds[i]. That
    // order has to stay the same in both places.
    for (WeeklyTarget t : kinds) store->gameData.weeklyQuestData.tasks.push_back({t, 5, 1});
    // The log starts after the stock has been set, so it holds what the move itself spends and
    // receives and nothing from the preparation.
    ResourceLogs logs;
    std::string error;
    EXPECT_EQ(session->Apply(c.move, &error), c.used) << error;
    EXPECT_EQ(store->GetResource(c.key), c.heldAfter);
    EXPECT_EQ(store->GetResource("c_1"), c.coinsAfter);
    EXPECT_EQ(logs.lines, c.logs);
    // Only a paid use counts; a cancelled hammer or swap is free and counts for nothing.
    const bool paid = !c.logs.empty();
    // A cancel event is expected just when the booster was used without being paid for. A hammer
    // refused for want of coins was never armed, so it logs no cancel either.
    EXPECT_EQ(Events("cancel").size(), c.used && !paid ? 1u : 0u);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        // A paid use moves two of the four tasks, the general one and the booster's own. A paid
        // hammer, for example, leaves the swap and refresh tasks at 0.
        bool counts = paid && (kinds[i] == WeeklyTarget::UseBoosterXTimes || kinds[i] == c.own);
        EXPECT_EQ(store->gameData.weeklyQuestData.process[i], counts ? 1 : 0) << WeeklyTargetName(kinds[i]);
    }
    EXPECT_FALSE(session->game()->isHammer || session->game()->isHand) << "nothing stays armed";
}

// Without a booster in stock its price in c_1 is taken: 30 - 25 = 5 for the hammer, 60 - 50 = 10
// for the swap and 10 - 10 = 0 for the reroll, where the exact sum is enough. With 24 coins the
// hammer is refused. A bought booster is logged as received and used up at once, so the stock
// stays at 0. With one in stock, the stock drops by one and the coins stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Boosters, Paying,
    ::testing::Values(PayCase{"HammerWithoutOneCostsTwentyFiveCoins",
                              HammerMove(0),
                              "b_1",
                              0,
                              30,
                              true,
                              0,
                              5,
                              {"spend c_1 25 Hammer/Hammer", "receive b_1 1 PlayGame/GamePlay"},
                              WeeklyTarget::UseHammerXTimes},
                      PayCase{"HammerWithOneCostsTheBooster",
                              HammerMove(0),
                              "b_1",
                              1,
                              30,
                              true,
                              0,
                              30,
                              {"spend b_1 1 Hammer/Hammer"},
                              WeeklyTarget::UseHammerXTimes},
                      PayCase{"HammerWithTooFewCoinsIsNotArmed",
                              HammerMove(0),
                              "b_1",
                              0,
                              24,
                              false,
                              0,
                              24,
                              {},
                              WeeklyTarget::UseHammerXTimes},
                      PayCase{"SwapWithoutOneCostsFiftyCoins",
                              SwapMove(0, 2),
                              "b_2",
                              0,
                              60,
                              true,
                              0,
                              10,
                              {"spend c_1 50 Swap/Swap", "receive b_2 1 PlayGame/PlayGame"},
                              WeeklyTarget::UseSwapXTimes},
                      PayCase{"SwapWithTwoCostsOne",
                              SwapMove(0, 1),
                              "b_2",
                              2,
                              60,
                              true,
                              1,
                              60,
                              {"spend b_2 1 Swap/Swap"},
                              WeeklyTarget::UseSwapXTimes},
                      PayCase{"SwapLetGoWhereItStartedIsFree",
                              SwapMove(0, 0),
                              "b_2",
                              0,
                              60,
                              true,
                              0,
                              60,
                              {},
                              WeeklyTarget::UseSwapXTimes},
                      PayCase{"SwapOfAnEmptyCellIsFree",
                              SwapMove(2, 0),
                              "b_2",
                              1,
                              0,
                              true,
                              1,
                              0,
                              {},
                              WeeklyTarget::UseSwapXTimes},
                      PayCase{"HammerOnAnEmptyCellIsFree",
                              HammerMove(3),
                              "b_1",
                              0,
                              30,
                              true,
                              0,
                              30,
                              {},
                              WeeklyTarget::UseHammerXTimes},
                      PayCase{"RerollWithoutOneCostsTenCoins",
                              RerollMove(),
                              "b_3",
                              0,
                              10,
                              true,
                              0,
                              0,
                              {"spend c_1 10 Reroll/Reroll", "receive b_3 1 PlayGame/PlayGame"},
                              WeeklyTarget::UseRefreshXTimes},
                      PayCase{"RerollWithOneCostsTheBooster",
                              RerollMove(),
                              "b_3",
                              1,
                              0,
                              true,
                              0,
                              0,
                              {"spend b_3 1 Reroll/Reroll"},
                              WeeklyTarget::UseRefreshXTimes}),
    [](const ::testing::TestParamInfo<PayCase>& info) { return std::string(info.param.name); });

// --- using -------------------------------------------------------------------------------------

TEST_F(PlayTest, TheHammerSmashesTheWholeStackScoringNothingAndAnnouncesTheHitASecondLater) {
    // Cell 1 beside the smashed stack is a wood lock, and cell 2 is a colour lock asking for
    // colour 2, which the stack holds three of. If the hammer counted as a clear, these locks, the
    // score or the targets could move, so their values are checked below.
    ASSERT_NO_FATAL_FAILURE(Start(R"({"board": {"cells": [{"pieces": [1, 1, 2, 2, 2], "neighbors": [1, 2]},
        {"type": "WoodLock", "lockNumber": 1, "neighbors": [0]}, {"type": "ColorLock", "lockNumber": 3, "requiredColor": 2},
        {}, {}]}, "targets": [{"target": "Score", "goalScore": 100}, {"target": "OpenAllLocker", "goalScore": 2}]})"));
    DataControl* store = AddStore();
    store->SetResource("b_1", 1, true);
    auto frame = [] { return static_cast<int>(engine::Time::frameCount()); };
    // One Watch takes the frame of the tap and two listen to the hit: one for its frame, the other
    // for the number of pieces still on cell 0. They have to exist before the move is played.
    Watch tap(GameEventType::OnUsedBooster, frame);
    Watch hits(GameEventType::OnHammerHit, frame);
    Watch left(GameEventType::OnHammerHit, [this] { return Cell(0)->tile->GetPieceCount(); });
    ASSERT_NO_FATAL_FAILURE(Play(HammerMove(0)));
    EXPECT_EQ(hits.data, std::vector<int>{21}) << "once, with the level number";
    ASSERT_EQ(tap.probed.size(), 1u);
    ASSERT_EQ(hits.probed.size(), 1u);
    // One frame either way is allowed, because the tap and the hit are each noted as a whole frame
    // number.
    EXPECT_NEAR(hits.probed[0] - tap.probed[0], 60, 1) << "a second (60 frames) after the tap";
    ASSERT_EQ(left.probed.size(), 1u);
    // At least four of the five pieces must still be there when the hit is announced, so at most
    // one has gone by then.
    EXPECT_GE(left.probed[0], 4) << "the stack goes piece by piece from the blow on";
    auto hammers = Events("hammer");
    ASSERT_EQ(hammers.size(), 1u);
    EXPECT_EQ(hammers[0]["amount"], 5) << "every colour";
    EXPECT_FALSE(Cell(0)->IsHavePiece());
    EXPECT_EQ(session->game()->GetCurrentScore(), 0);
    EXPECT_EQ(Cell(1)->lockNumber, 1) << "no lock is touched";
    EXPECT_EQ(Cell(2)->lockNumber, 3);
    EXPECT_EQ(session->world().FindObjectOfType<HammerEffect>(), nullptr) << "the hammer is put away";
    EXPECT_TRUE(Cell(0)->IsAllowToPlace());
}

TEST_F(PlayTest, ASwapWhoseNewNeighboursMatchStartsTransfersFromBothCellsTheStartingCellFirst) {
    // Cell 1's [3 1 1] and cell 2's [3 0] trade places: each lands beside its own top colour.
    ASSERT_NO_FATAL_FAILURE(Start(R"({"board": {"cells": [{"pieces": [0, 0, 0], "neighbors": [1]},
        {"pieces": [3, 1, 1], "neighbors": [0]}, {"pieces": [3, 0], "neighbors": [3]}, {"pieces": [1, 1, 1, 1], "neighbors": [2]},
        {}, {}]}})"));
    // The labels and the stack are noted before the swap, so that the checks at the end can tell
    // an object that moved from one that was merely given the same contents.
    Board* b = session->board();
    engine::TextMesh3D* label1 = Cell(1)->tile->countText;
    engine::TextMesh3D* label2 = Cell(2)->tile->countText;
    Tile* stack1 = Cell(1)->tile;
    std::vector<std::pair<int, int>> queued;
    // Copies the transfer queue each time a placement is announced, before the board has emptied
    // it. This shows the order in which the matches were found, which the event log cannot show
    // because the queue is worked off from its end.
    Watch placed(GameEventType::OnPiecePlaced, [&] {
        for (const MovingPiece& m : b->movingStack) queued.emplace_back(m.from->id, m.to->id);
        return 0;
    });
    ASSERT_NO_FATAL_FAILURE(Play(SwapMove(1, 2)));
    EXPECT_EQ(queued, (std::vector<std::pair<int, int>>{{1, 0}, {2, 3}}))
        << "the starting cell looked around first";
    std::vector<std::string> log;
    for (const auto& e : session->Events())
        if (e["event"] == "swap" || e["event"] == "transfer")
            log.push_back(e["event"].get<std::string>() + " " + std::to_string(e["from"].get<int>()) + ">" +
                          std::to_string(e["to"].get<int>()));
    // The queue is last in, first out, so the landing cell's transfer flies first.
    EXPECT_EQ(log, (std::vector<std::string>{"swap 1>2", "transfer 2>3", "transfer 1>0"}));
    // Cell 0 has its three 0s and the one that came with cell 2's old stack, 3 + 1 = 4. Cell 3 has
    // its four 1s and the two from cell 1's old stack, 4 + 2 = 6. Each swapped stack is left with
    // its bottom 3.
    EXPECT_EQ(Ids(Cell(0)->tile), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(Ids(Cell(1)->tile), (std::vector<int>{3}));
    EXPECT_EQ(Ids(Cell(2)->tile), (std::vector<int>{3}));
    EXPECT_EQ(Ids(Cell(3)->tile), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // The stacks change cells as objects, while the count labels stay with their cells and are
    // attached to whichever stack lies there now. Both halves are checked, since moving a label
    // along with its stack would leave a cell showing another cell's count.
    EXPECT_EQ(Cell(2)->tile, stack1) << "the stack object moved with the swap";
    EXPECT_EQ(stack1->object().parent(), Cell(2)->object().parent());
    EXPECT_EQ(Cell(1)->tile->countText, label1) << "each cell keeps its own label";
    EXPECT_EQ(Cell(2)->tile->countText, label2);
    EXPECT_EQ(label1->object().parent(), &Cell(1)->tile->object());
    EXPECT_TRUE(StackIsSound(Cell(1)->tile));
    EXPECT_TRUE(StackIsSound(Cell(2)->tile));
}

TEST_F(PlayTest, ASwapOntoAnEmptyCellMovesTheStackThere) {
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    ASSERT_NO_FATAL_FAILURE(Play(SwapMove(0, 4)));
    // The other half of the exchange puts cell 4's empty stack on cell 0, so the starting cell
    // must be open for a new placement.
    EXPECT_FALSE(Cell(0)->IsHavePiece());
    EXPECT_EQ(Ids(Cell(4)->tile), (std::vector<int>{1, 1}));
    EXPECT_TRUE(Cell(0)->IsAllowToPlace());
    // A local position of zero means the stack lies centred on its new cell and not where the
    // finger let it go.
    EXPECT_EQ(Cell(4)->tile->object().localPosition(), (engine::Vec3{0, 0, 0}));
}

TEST_F(PlayTest, ASwapLetGoOverItsOwnCellPutsTheStackBackAndDisarms) {
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    ASSERT_NO_FATAL_FAILURE(Play(SwapMove(0, 0)));
    EXPECT_EQ(Events("cancel").size(), 1u);
    EXPECT_TRUE(Events("swap").empty());
    EXPECT_EQ(Ids(Cell(0)->tile), (std::vector<int>{1, 1}));
    // The stack was lifted and carried by the pointer, so besides its pieces its place on the cell
    // has to be restored.
    EXPECT_EQ(Cell(0)->tile->object().localPosition(), (engine::Vec3{0, 0, 0}));
    EXPECT_FALSE(session->game()->isPick) << "the board can turn again";
    EXPECT_FALSE(Cell(0)->currentPick);
    // Play goes on: the next drop is taken.
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 2)));
}

TEST_F(PlayTest, TheRerollReplacesAllThreeWaitingStacksEvenUnusedOnes) {
    ASSERT_NO_FATAL_FAILURE(
        Start(R"({"board": {"cells": [{}, {}, {}, {}, {}, {}]}, "stacks": ["0 1 1", "1 2 2", "2 3 3"]})"));
    // One stack is placed first, so the reroll meets one used slot and two unused ones and has to
    // fill all three.
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 0)));
    LevelControl* l = session->level();
    // Finds a waiting slot by its id, which runs from 1 to 3 here, and gives null when the
    // container has no such slot.
    auto slot = [&](int k) -> Tile* {
        for (engine::Object* child : l->tileContainer->object().Children())
            if (Tile* t = child->Get<Tile>(); t && t->id == k) return t;
        return nullptr;
    };
    // The old pieces are held as engine references, which test false once their object is
    // destroyed. Plain pointers would dangle after the reroll and could not be asked.
    std::vector<engine::Ref<PiecePro>> before;
    for (int k : {2, 3})
        for (PiecePro* p : slot(k)->piecePros) before.emplace_back(p);
    ASSERT_NO_FATAL_FAILURE(Play(RerollMove()));
    for (const auto& p : before) EXPECT_FALSE(p) << "the unused stacks are gone too";
    GameConfig config = ConfigLoader::LoadGameConfig();
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("slot " + std::to_string(k));
        Tile* t = slot(k);
        std::vector<int> ids = Ids(t);
        ASSERT_FALSE(ids.empty());
        EXPECT_EQ(t->GetNumberOfColors(), 1) << "one colour";
        EXPECT_GE(static_cast<int>(ids.size()), config.MinPieces);
        // Both upper limits are exclusive: a stack has at least MinPieces and fewer than
        // MaxPieces, and its colour lies from 0 up to GameMaxColor - 1.
        EXPECT_LT(static_cast<int>(ids.size()), config.MaxPieces);
        EXPECT_GE(ids[0], 0);
        EXPECT_LT(ids[0], config.GameMaxColor);
        EXPECT_EQ(t->object().ChildCount(), 2) << "the label and one stack";
        EXPECT_TRUE(StackIsSound(t));
    }
    auto rerolls = Events("reroll");
    ASSERT_EQ(rerolls.size(), 1u);
    EXPECT_EQ(rerolls[0]["pieces"].size(), 3u);
    // The set must also be on offer to the player: three stacks are listed as waiting, each marked
    // as offered.
    EXPECT_EQ(WaitingJson(*l).size(), 3u);
    for (const auto& w : WaitingJson(*l)) EXPECT_TRUE(w["offered"].get<bool>());
}

TEST_F(PlayTest, ARerollWhileTheNextSetIsStillBeingDealtLeavesOnlyTheNewSet) {
    // Three one-piece stacks, then three two-colour ones that must never reach a slot.
    ASSERT_NO_FATAL_FAILURE(Start(R"({"board": {"cells": [{}, {}, {}, {}, {}, {}]},
        "stacks": ["0", "1", "2", "0 1", "1 2", "2 3"]})"));
    // The first two stacks are played out to the end; it takes the third placement to empty the
    // slots and bring on the next set.
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(1, 0)));
    ASSERT_NO_FATAL_FAILURE(Play(PlaceMove(2, 1)));
    std::string error;
    ASSERT_TRUE(session->Drop(PlaceMove(3, 2), &error)) << error;  // the next set starts dealing
    // Two frames put the reroll in the middle of the deal, when the stacks of the old set exist
    // but have not settled in their slots.
    session->StepFrames(2);
    ASSERT_NO_FATAL_FAILURE(Play(RerollMove()));
    // A further second gives a deal that was not stopped the time to deliver its stacks, so the
    // checks below would find them.
    session->RunSeconds(1);
    for (engine::Object* child : session->level()->tileContainer->object().Children()) {
        Tile* t = child->Get<Tile>();
        SCOPED_TRACE("slot " + std::to_string(t->id));
        // The set being dealt has two colours in each stack and a rerolled stack has one, so the
        // number of colours tells which of the two reached the slot.
        EXPECT_EQ(t->GetNumberOfColors(), 1);
        EXPECT_EQ(child->ChildCount(), 2) << "no half-dealt stack left behind";
        EXPECT_TRUE(StackIsSound(t));
    }
}

// --- sounds ------------------------------------------------------------------------------------

// Each booster sounds once when it does its work, and not at all when it is cancelled.
struct SoundCase {
    const char* name;
    SimMove move;
    const char* sound;  // the one booster sound heard, or "" for none
};

class BoosterSounds : public PlayTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(BoosterSounds, PlayOnlyForTheBoosterThatDidItsWork) {
    const SoundCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    ASSERT_NO_FATAL_FAILURE(Play(c.move));
    // The three sounds are counted each time, so a booster that also set off another one's sound
    // would fail. An empty expected name equals none of them, and then all three counts must be 0.
    for (const char* sound : {"HammerBooster", "SwapBooster", "RerollBooster"})
        EXPECT_EQ(Count(sound), std::string(sound) == c.sound ? 1 : 0) << sound;
}

// Cell 3 is empty on the small board, so the hammer there is cancelled, as is the swap that starts
// and ends on cell 0.
INSTANTIATE_TEST_SUITE_P(Boosters, BoosterSounds,
                         ::testing::Values(SoundCase{"HammerSmashingAStack", HammerMove(0), "HammerBooster"},
                                           SoundCase{"HammerCancelledOnAnEmptyCell", HammerMove(3), ""},
                                           SoundCase{"SwapOfTwoStacks", SwapMove(0, 1), "SwapBooster"},
                                           SoundCase{"SwapLetGoWhereItStarted", SwapMove(0, 0), ""},
                                           SoundCase{"Reroll", RerollMove(), "RerollBooster"}),
                         [](const ::testing::TestParamInfo<SoundCase>& info) {
                             return std::string(info.param.name);
                         });

// --- a hammer on a stack being cleared ----------------------------------------------------------

// Presses and releases the pointer on a cell, as a finger tap.
void TapCell(SimSession& session, int cell) {
    // The assertion below ends just this function and not the test, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    engine::Camera* cam = engine::Camera::Main(session.world());
    ASSERT_NE(cam, nullptr);
    engine::Vec3 at = cam->WorldToScreenPoint(session.board()->Cell(cell)->object().position());
    session.world().input().PointerDown(0, {at.x, at.y});
    // A frame runs between the press and the release, so that the game sees them as two separate
    // events and handles each in turn.
    session.StepFrames(1);
    session.world().input().PointerUp(0, {at.x, at.y});
    session.StepFrames(1);
}

TEST_F(PlayTest, AHammerTapOnAStackBeingClearedStaysArmedFreeOfChargeForTheNextStack) {
    // Four red dropped beside six red clear ten on cell 1; cell 2's stack waits for the hammer.
    ASSERT_NO_FATAL_FAILURE(Start(R"({"board": {"cells": [{"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]},
        {"neighbors": [0]}, {"pieces": [3, 3, 3]}, {}, {}]}, "stacks": ["2 2 2 2"]})"));
    DataControl* store = AddStore();
    store->SetResource("b_1", 1, true);
    store->SetResource("c_1", 30, true);
    ResourceLogs logs;
    std::string error;
    // Drop is used because it does not wait for the board to settle; the frames are then stepped
    // one by one until the clear of 4 + 6 = 10 pieces has begun.
    ASSERT_TRUE(session->Drop(PlaceMove(1, 1), &error)) << error;
    for (int i = 0; i < 600 && !Cell(1)->isBreaking; ++i) session->StepFrames(1);
    ASSERT_TRUE(Cell(1)->isBreaking) << "the clear has begun";
    // The hammer is armed by its own Trigger and not by a simulator move, so that the arming and
    // the tap can be checked separately.
    session->world().FindObjectOfType<HammerBooster>()->Trigger();
    ASSERT_TRUE(session->game()->isHammer);

    // The cell is in the middle of its clear, so this tap must neither cancel the hammer nor use
    // it. A tap on an empty cell is different: that one disarms, free of charge.
    ASSERT_NO_FATAL_FAILURE(TapCell(*session, 1));
    EXPECT_TRUE(session->game()->isHammer) << "the tap was not taken: still armed";
    EXPECT_EQ(store->GetResource("b_1"), 1) << "nothing charged";
    EXPECT_EQ(store->GetResource("c_1"), 30);
    EXPECT_TRUE(logs.lines.empty());
    // The clear is left to finish with the hammer still armed, so the board has to come to rest
    // without waiting for the hammer to be used.
    ASSERT_TRUE(session->RunUntilQuiet());
    EXPECT_TRUE(Events("hammer").empty());
    ASSERT_EQ(Events("clear").size(), 1u);
    EXPECT_EQ(Events("clear")[0]["amount"], 10) << "the clear went on as it was";
    EXPECT_TRUE(session->game()->isHammer);

    // The same arming now serves the second tap. Cell 2 lies outside the clear, so its three
    // pieces are smashed and the one booster in stock is paid at this point.
    ASSERT_NO_FATAL_FAILURE(TapCell(*session, 2));
    EXPECT_FALSE(session->game()->isHammer);
    ASSERT_TRUE(session->RunUntilQuiet());
    auto hammers = Events("hammer");
    ASSERT_EQ(hammers.size(), 1u);
    EXPECT_EQ(hammers[0]["cell"], 2);
    EXPECT_EQ(hammers[0]["amount"], 3);
    EXPECT_EQ(store->GetResource("b_1"), 0) << "charged once, for the stack it smashed";
    // A single line proves that the first tap left no charge behind and that the 30 coins were not
    // touched while a booster was in stock.
    EXPECT_EQ(logs.lines, std::vector<std::string>{"spend b_1 1 Hammer/Hammer"});
}

// Disarmed within the slide that hid them, the waiting stacks still come back.
class QuickCancel : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(QuickCancel, BringsTheWaitingStacksBack) {
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    Booster* hammer = session->world().FindObjectOfType<HammerBooster>();
    ASSERT_NE(hammer, nullptr);
    hammer->Trigger();
    ASSERT_TRUE(session->game()->isHammer);
    // The parameter is the number of frames between arming the hammer and cancelling it, which
    // sets how far the waiting stacks have moved away when they are called back.
    session->StepFrames(GetParam());
    Publish(GameEventType::OnUsedBooster);  // the cancel plane's release
    session->RunSeconds(0.5);
    EXPECT_FALSE(session->game()->isHammer);
    // The container must be back at x = 0 and no longer marked as moving. A slide out that still
    // ran after the cancel would leave it off its place.
    EXPECT_FLOAT_EQ(session->level()->tileContainer->object().localPosition().x, 0.0f);
    EXPECT_FALSE(session->level()->pieceIsMoving);
}

// The waits run from the very first frame, through an early moment of the slide, to half a second
// at 60 frames a second.
INSTANTIATE_TEST_SUITE_P(Boosters, QuickCancel, ::testing::Values(1, 4, 30));

// Trigger is called directly, without a tap on the bar, so the booster's own conditions have to
// refuse it: another booster is armed, or play is held.
TEST_F(PlayTest, ABoosterTriggersOnlyDuringPlayAndOneAtATime) {
    ASSERT_NO_FATAL_FAILURE(Start(kSmallBoard));
    GameController* g = session->game();
    auto* hammer = session->world().FindObjectOfType<HammerBooster>();
    auto* swap = session->world().FindObjectOfType<HandBooster>();
    Watch triggers(GameEventType::OnBoosterTrigger);
    hammer->Trigger();
    swap->Trigger();  // the bar is still sliding away
    EXPECT_TRUE(g->isHammer);
    EXPECT_FALSE(g->isHand);
    // The refused swap must not announce itself either, since listeners would take the message for
    // a second booster being armed.
    EXPECT_EQ(triggers.data.size(), 1u);
    Publish(GameEventType::OnUsedBooster);
    // The hammer was disarmed on the line before, so the held play is now the one reason left for
    // refusing the swap.
    g->isGamePlaying = false;  // a popup holds play
    swap->Trigger();
    EXPECT_FALSE(g->isHand);
    EXPECT_EQ(triggers.data.size(), 1u);
}

// --- unlocking ---------------------------------------------------------------------------------

struct UnlockCase {
    // The level here is the number the player sees and is one more than the saved LevelIndex: the
    // hammer's level 5 is opened with index 4.
    const char* key;
    const char* name;
    int level;
};

class Unlocking : public LevelScreenTest, public ::testing::WithParamInterface<UnlockCase> {
  protected:
    // Loads the level scene for one index. The index is set on the store before the first frames
    // run, so the level starts with the new value, and the store itself is kept from one call to
    // the next.
    void Open(int levelIndex) {
        world->scenes().Load("Game");
        store->gameData.LevelIndex = levelIndex;
        Frames(2);
        Seconds(3);  // past the HUD's start sequence
    }
    RewardPopupUI* Popup() const {
        // Gives null both when there is no UI controller and when no popup is up, so a test can
        // ask for it at any moment.
        UIController* ui = UIController::Instance();
        return ui ? ui->rewardPopup.get() : nullptr;
    }
    DataControl* store = nullptr;
};

TEST_P(Unlocking, TheBoostersLevelGivesTwoOfItOnceThroughThePopup) {
    const UnlockCase& c = GetParam();
    GameData save;
    save.LevelIndex = c.level - 1;
    WriteSave(save);
    store = CreateStore();
    store->StopAllRoutines();
    Open(c.level - 1);
    RewardPopupUI* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->title->text, "UNLOCKED");
    EXPECT_EQ(popup->itemName->text, c.name);
    auto info = BoosterInfo::Load(c.key);
    ASSERT_TRUE(info);
    // The description is compared with the booster table and not with a fixed text, so a change of
    // wording in the content does not break the test.
    EXPECT_EQ(popup->desc->text, info->description);
    EXPECT_EQ(popup->number->text, "2");
    EXPECT_FALSE(game()->isGamePlaying) << "the popup holds play";
    EXPECT_EQ(store->GetResource(c.key), 0) << "credited when it closes";
    // Closing the popup is what credits the gift and lets play go on. The count is read just
    // before and just after, 0 and then 2, so an early or a double credit would show.
    popup->Hide();
    EXPECT_EQ(store->GetResource(c.key), 2);
    EXPECT_TRUE(game()->isGamePlaying);

    // The level again: no second gift.
    Open(c.level - 1);
    // The same store is still in use, so it remembers the gift: no popup appears, the count stays
    // at 2 and play is not held.
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_EQ(store->GetResource(c.key), 2);
    EXPECT_TRUE(game()->isGamePlaying);
}

// These levels must agree with levelUnlock in the booster table, which
// ThePackagedTableNamesTheThreeBoostersAtTheCoinsTheyCharge checks for 5, 8 and 12.
INSTANTIATE_TEST_SUITE_P(Boosters, Unlocking,
                         ::testing::Values(UnlockCase{"b_1", "Hammer", 5}, UnlockCase{"b_2", "Swap", 8},
                                           UnlockCase{"b_3", "Reroll", 12}),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LevelScreenTest, NoUnlockPopupOnOtherLevelsOrAfterTheLessonWasDone) {
    struct Row {
        int levelIndex;
        // The rows stand for levels 6, 4, 5 and 55. Level 5 is the hammer's own, but its lesson is
        // marked as done, so it must stay without a popup too.
        bool lessonDone;
    } rows[] = {{5, false}, {3, false}, {4, true}, {54, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("level index " + std::to_string(r.levelIndex));
        GameData save;
        save.LevelIndex = r.levelIndex;
        if (r.lessonDone) save.tutorialData.completedTutorials = {5};
        // Level 4's score-lock popup would stop play; it was seen before.
        if (r.levelIndex == 3) save.tutorialData.completedTutorials = {4};
        WriteSave(save);
        // The store of the row before is destroyed at once, so that the next one is created from
        // the save just written and not next to an old one.
        if (DataControl* old = DataControl::Instance()) world->DestroyImmediate(&old->object());
        CreateStore()->StopAllRoutines();
        world->scenes().Load("Game");
        Frames(2);
        Seconds(3);
        UIController* ui = UIController::Instance();
        EXPECT_EQ(ui ? ui->rewardPopup.get() : nullptr, nullptr);
        EXPECT_TRUE(game()->isGamePlaying);
    }
}

// --- the table ---------------------------------------------------------------------------------

TEST(BoosterTable, ThePackagedTableNamesTheThreeBoostersAtTheCoinsTheyCharge) {
    auto text = engine::Resources::LoadText(BoosterInfo::ResourcePath);
    ASSERT_TRUE(text);
    EXPECT_TRUE(BoosterInfo::Check(*text).empty());
    std::vector<BoosterInfo> table = BoosterInfo::LoadAll();
    // The loop below indexes the table by row, so the number of entries has to be certain before
    // it runs.
    ASSERT_EQ(table.size(), 3u);
    struct Row {
        const char* key;
        const char* name;
        int coins, level;
    } rows[] = {{"b_1", "Hammer", 25, 5}, {"b_2", "Swap", 50, 8}, {"b_3", "Reroll", 10, 12}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(table[i].id, rows[i].key);
        EXPECT_EQ(table[i].bName, rows[i].name);
        // These prices are the ones the paying tests see charged: 25, 50 and 10 of c_1. A table
        // that said otherwise would show the player a wrong price.
        EXPECT_EQ(table[i].price, (ItemValue{"c_1", rows[i].coins}));
        EXPECT_EQ(table[i].levelUnlock, rows[i].level)
            << "the level its lesson is on (content/Data/README.md)";
        EXPECT_FALSE(table[i].description.empty());
    }
}

TEST(BoosterTable, TheCheckFindsWhatWouldBreakABooster) {
    const std::string hammer =
        R"({"bName": "Hammer", "id": "b_1", "description": "d", "price": {"id": "c_1", "number": 25}, "levelUnlock": 5})";
    const std::string swap =
        R"({"bName": "Swap", "id": "b_2", "description": "d", "price": {"id": "c_1", "number": 50}, "levelUnlock": 8})";
    const std::string reroll =
        R"({"bName": "Reroll", "id": "b_3", "description": "d", "price": {"id": "c_1", "number": 10}, "levelUnlock": 12})";
    auto table = [](std::vector<std::string> entries) {
        std::string out = R"({"boosters": [)";
        for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? ", " : "") + entries[i];
        return out + "]}";
    };
    // Spoils one entry by replacing the first place where the given text occurs. The text must be
    // present, because replace throws when find returns npos. Replacing "12" by "8" in the reroll,
    // for example, gives it the swap's level.
    auto with = [](std::string entry, const std::string& from, const std::string& to) {
        entry.replace(entry.find(from), from.size(), to);
        return entry;
    };
    // Each faulty row differs from the good table in one respect, and fault is a part of the
    // message it must produce.
    struct Row {
        std::string text;
        std::string fault;  // "" for a clean table
    } rows[] = {
        {table({hammer, swap, reroll}), ""},
        {"[1, 2]", "no booster is offered"},
        {table({hammer, swap}), "\"b_3\" is listed 0 times"},
        {table({hammer, swap, reroll, hammer}), "\"b_1\" is listed 2 times"},
        {table({with(hammer, "25", "20"), swap, reroll}),
         "\"b_1\" costs 20 c_1 but a use without one held charges 25 c_1"},
        {table({hammer, with(swap, R"("id": "c_1")", R"("id": "c_5")"), reroll}), "\"b_2\" costs 50 c_5"},
        {table({hammer, swap, with(reroll, "12", "8")}), "\"b_2\" and \"b_3\" both unlock at level 8"},
        {table({hammer, swap, with(reroll, R"("description": "d", )", "")}), "booster 2 needs bName"},
        {table({with(hammer, R"("levelUnlock": 5)", R"("levelUnlock": 0)"), swap, reroll}),
         "levelUnlock and the price are 1 or more"},
        {table({hammer, swap, reroll, with(reroll, "b_3", "b_9")}), "\"b_9\" is not a booster"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        std::vector<std::string> faults = BoosterInfo::Check(r.text);
        if (r.fault.empty()) {
            EXPECT_TRUE(faults.empty());
            // The good table is done once it is shown to give no faults; an empty text would be
            // found in every message and prove nothing.
            continue;
        }
        bool found = false;
        // One matching message is enough, since a single change may lead to more than one fault.
        for (const std::string& f : faults) found = found || f.find(r.fault) != std::string::npos;
        EXPECT_TRUE(found) << ::testing::PrintToString(faults);
    }
}

// --- scenarios ---------------------------------------------------------------------------------

TEST(BoosterMoves, AreReadFromTheScenarioAndBadOnesNamed) {
    // The first row is valid and holds one move of each special kind; the others each break one
    // rule of the format.
    struct Row {
        const char* moves;
        const char* fault;  // "" when it reads
    } rows[] = {
        {R"([{"booster": "hammer", "cell": 1}, {"booster": "swap", "from": 0, "to": 2}, {"booster": "reroll"}, {"ad": 2}])",
         ""},
        {R"([{"booster": "axe", "cell": 1}])", "\"hammer\", \"swap\" or \"reroll\""},
        {R"([{"booster": "hammer"}])", "needs \"cell\""},
        {R"([{"booster": "hammer", "cell": 9}])", "unknown cell 9"},
        {R"([{"booster": "swap", "from": 0}])", "needs \"to\""},
        {R"([{"booster": "swap", "from": 0, "to": 1, "cell": 2}])", "unknown key \"cell\""},
        {R"([{"booster": "reroll", "stack": 1}])", "unknown key \"stack\""},
        {R"([{"ad": 7}])", "unknown cell 7"},
        {R"([{"stack": 1, "cell": 0, "to": 2}])", "unknown key \"to\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.moves);
        std::string error;
        // The board has three cells, numbered 0 to 2, so the cells 9 and 7 named in the rows do
        // not exist.
        auto s = ParseSimScenario(
            std::string(R"({"board": {"cells": [{}, {}, {}]}, "moves": )") + r.moves + "}", &error);
        // An empty fault marks the row that must parse. It is checked move by move, and continue
        // keeps it away from the failure checks below.
        if (!*r.fault) {
            ASSERT_TRUE(s) << error;
            ASSERT_EQ(s->moves.size(), 4u);
            EXPECT_EQ(s->moves[0].kind, SimMove::Kind::Hammer);
            EXPECT_EQ(s->moves[0].cell, 1);
            EXPECT_EQ(s->moves[1].kind, SimMove::Kind::Swap);
            // A swap has no field of its own for where it starts: "from" is stored in cell and
            // "to" in to.
            EXPECT_EQ(s->moves[1].cell, 0);
            EXPECT_EQ(s->moves[1].to, 2);
            EXPECT_EQ(s->moves[2].kind, SimMove::Kind::Reroll);
            EXPECT_EQ(s->moves[3].kind, SimMove::Kind::Ad);
            EXPECT_EQ(s->moves[3].cell, 2);
            continue;
        }
        // A bad move fails the whole scenario, so no partly read list of moves is handed back, and
        // the message has to name what was wrong.
        EXPECT_FALSE(s);
        EXPECT_NE(error.find(r.fault), std::string::npos) << error;
    }
}

}  // namespace
