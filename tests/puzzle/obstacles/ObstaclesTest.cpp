// The closed cells and how they open, played through the simulator's path on the real level
// screen: colour locks counting cleared pieces, wood and ice counting clears beside them, score
// locks after a restore, ad cells opened by a rewarded video, and what each opening credits.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "puzzle/PlayTestSupport.h"
#include "puzzle/obstacles/PlatformIceState.h"
#include "puzzle/obstacles/PlatformLockState.h"
#include "puzzle/obstacles/PlatformState.h"
#include "puzzle/obstacles/PlatformWoodState.h"

namespace {

using namespace puzzle_test;

// Three clear sites: four red dropped on 1, 3 or 5 take the red from 0, 2 or 4. `extra` is the
// closed cell 6 and its neighbour lists, as JSON.
std::string ThreeClears(const std::string& redOn2, const std::string& cell6, const std::string& near6) {
    // `near6` is pasted inside the neighbour lists of cells 1, 3 and 5, so it must be empty or
    // start with a comma: ", 6" turns [0 into [0, 6]. Each drop of four joins the six or more red
    // on the site beside it, at least ten pieces in all. The goals, 1000 points and five opened
    // locks, are out of reach for three such clears and one closed cell, so the level is not won
    // partway through.
    return R"({"board": {"cells": [
        {"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0)" +
           near6 + R"(]},
        {"pieces": )" +
           redOn2 + R"(, "neighbors": [3]}, {"neighbors": [2)" + near6 + R"(]},
        {"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [5]}, {"neighbors": [4)" +
           near6 + R"(]},
        )" +
           cell6 + R"(, {}, {}, {}]},
        "targets": [{"target": "Score", "goalScore": 1000}, {"target": "OpenAllLocker", "goalScore": 5}],
        "stacks": ["2 2 2 2", "2 2 2 2", "2 2 2 2"],
        "moves": [{"stack": 1, "cell": 1}, {"stack": 2, "cell": 3}, {"stack": 3, "cell": 5}]})";
}

class Obstacles : public PlayTest {};

// The lock counts pieces, not clears: 12 - 10 = 2, then 2 - 11 = -9, which opens it. The negative
// counter stays as it is, and the third red clear leaves -9 because an open cell no longer counts.
TEST_F(Obstacles, AColourLockOfTwelveRedTakesTenThenOpensOnElevenAndIgnoresTheRest) {
    // Seven red on cell 2 plus the four dropped give the clear of eleven. The empty last argument
    // keeps cell 6 out of all neighbour lists, so the count cannot come from being adjacent.
    Start(ThreeClears("[2, 2, 2, 2, 2, 2, 2]",
                      R"({"type": "ColorLock", "lockNumber": 12, "requiredColor": 2, "neighbors": []})", ""));
    EXPECT_EQ(Label(6), "12");
    struct Step {
        int cleared;  // red pieces of the clear
        int lockNumber;
        PlatType type;
        std::string label;
        int opened;  // OpenAllLocker progress
    } steps[] = {
        {10, 2, PlatType::ColorLock, "2", 0},
        {11, -9, PlatType::Open, "", 1},  // more than the two left: it opens, the surplus is lost
        {10, -9, PlatType::Open, "", 1},
    };
    // The moves run in the order ThreeClears lists them, on cells 1, 3 and 5, so step i describes
    // the board after i + 1 clears.
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("clear " + std::to_string(i + 1));
        // A fatal failure inside a helper only returns from that helper. The macro ends the test
        // here, so that the checks below do not run on a move that never played.
        ASSERT_NO_FATAL_FAILURE(Play(moves[i]));
        auto clears = Events("clear");
        // Events holds the whole run, so the list grows by one per move. The assertion also guards
        // back() below against an empty list.
        ASSERT_EQ(clears.size(), i + 1);
        EXPECT_EQ(clears.back()["amount"], steps[i].cleared);
        EXPECT_EQ(Cell(6)->lockNumber, steps[i].lockNumber);
        EXPECT_EQ(Cell(6)->platType, steps[i].type);
        EXPECT_EQ(Label(6), steps[i].label);
        EXPECT_EQ(Progress(LevelTarget::OpenAllLocker), steps[i].opened);
    }
    // Still one unlock after three red clears: the third did not open the cell a second time.
    EXPECT_EQ(Events("unlock").size(), 1u);
    EXPECT_FALSE(Cell(6)->GetState(PlatType::ColorLock)->object().activeSelf())
        << "the lock's body and icon are gone";
}

TEST_F(Obstacles, AColourLockCountsOnlyItsOwnColour) {
    // The clear is 6 + 4 = 10 pieces against a lock of 5. Counting them regardless of colour would
    // open it, and counting the clear itself as a neighbour lock does would leave 4, so an
    // unchanged 5 rules out both.
    Start(R"({"board": {"cells": [{"pieces": [1, 1, 1, 1, 1, 1], "neighbors": [1]}, {"neighbors": [0]},
              {"type": "ColorLock", "lockNumber": 5, "requiredColor": 2, "neighbors": [1]}, {}, {}]},
              "stacks": ["1 1 1 1"], "moves": [{"stack": 1, "cell": 1}]})");
    PlayAll();
    // Without a clear the untouched lock below would prove nothing.
    ASSERT_EQ(Events("clear").size(), 1u);
    EXPECT_EQ(Cell(2)->lockNumber, 5)
        << "ten yellow cleared right beside it: a colour lock is no neighbour lock";
    EXPECT_EQ(Cell(2)->platType, PlatType::ColorLock);
}

// Ice counts clears, not pieces: one clear of ten takes 1 from each neighbouring ice cell, so the
// counters go from 2 to 1 and from 1 to open.
TEST_F(Obstacles, AClearBesideTwoIceCellsCracksBothAndOpensTheOneAtOne) {
    Start(R"({"board": {"cells": [{"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0, 2, 3]},
              {"type": "IceLock", "lockNumber": 2, "neighbors": [1]}, {"type": "IceLock", "lockNumber": 1, "neighbors": [1]},
              {}, {}]},
              "stacks": ["2 2 2 2"], "moves": [{"stack": 1, "cell": 1}]})");
    // GetState hands back the base state, while ShownPieces belongs to the ice state, hence the
    // cast. The pointer is read again after the move, so it has to stay the cell's state object
    // throughout the run.
    auto* twoLayers = dynamic_cast<PlatformIceState*>(Cell(2)->GetState(PlatType::IceLock));
    ASSERT_NE(twoLayers, nullptr);
    EXPECT_EQ(twoLayers->ShownPieces(), 2);
    PlayAll();
    EXPECT_EQ(Cell(2)->platType, PlatType::IceLock);
    EXPECT_EQ(Cell(2)->lockNumber, 1);
    EXPECT_EQ(Label(2), "1");
    EXPECT_EQ(twoLayers->ShownPieces(), 1) << "one layer cracked away";
    EXPECT_EQ(Cell(3)->platType, PlatType::Open);
    EXPECT_EQ(Label(3), "");
    EXPECT_FALSE(Cell(3)->GetState(PlatType::IceLock)->object().activeSelf());
    // One break per cracked cell, but a single clearing sound, for the cell that opened.
    EXPECT_EQ(Count("IceBreak"), 2);
    EXPECT_EQ(Count("ClearIceBlock"), 1);
    std::vector<std::string> order;
    // Other effects are dropped, because only the relative order matters here: both cells crack
    // before the opened one is cleared away.
    for (const std::string& s : sounds->Effects())
        if (s == "IceBreak" || s == "ClearIceBlock") order.push_back(s);
    EXPECT_EQ(order, (std::vector<std::string>{"IceBreak", "IceBreak", "ClearIceBlock"}));
}

TEST_F(Obstacles, AWoodLockOfThreeShowsThreePlanksAndEachClearBesideItBreaksTheLastOneStanding) {
    // With ", 6" the three clear sites all list cell 6, so each of the three clears counts against
    // the wood.
    Start(ThreeClears("[2, 2, 2, 2, 2, 2]",
                      R"({"type": "WoodLock", "lockNumber": 3, "neighbors": [1, 3, 5]})", ", 6"));
    auto* wood = dynamic_cast<PlatformWoodState*>(Cell(6)->GetState(PlatType::WoodLock));
    ASSERT_NE(wood, nullptr);
    // Reads the active flags afresh at each call, in index order, so the same lambda can be
    // compared before and after every clear.
    auto shown = [&] {
        std::vector<bool> out;
        for (const engine::Object* p : wood->woodPieces) out.push_back(p->activeSelf());
        return out;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Label(6), "3");
    // The planks disappear from the highest index down, and the label shows how many clears are
    // still needed until it empties on opening.
    struct Step {
        std::vector<bool> planks;
        std::string label;
        PlatType type;
    } steps[] = {
        {{true, true, false}, "2", PlatType::WoodLock},
        {{true, false, false}, "1", PlatType::WoodLock},
        {{false, false, false}, "", PlatType::Open},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("clear " + std::to_string(i + 1));
        ASSERT_NO_FATAL_FAILURE(Play(moves[i]));
        EXPECT_EQ(shown(), steps[i].planks);
        EXPECT_EQ(Label(6), steps[i].label);
        EXPECT_EQ(Cell(6)->platType, steps[i].type);
        // Count runs over the whole session, so clear i + 1 brings the total to i + 1, including
        // the last clear, which both breaks a plank and opens the cell.
        EXPECT_EQ(Count("WoodBreak"), static_cast<int>(i + 1));
    }
    // Open now, the cover waits for the last plank's halves to land before it clears away.
    EXPECT_TRUE(wood->object().activeSelf());
    EXPECT_EQ(Count("ClearWoodBlock"), 0);
    // The last plank broke while the move was being played, so a full flight from here covers
    // whatever time was left of it.
    session->RunSeconds(PlatformWoodState::FlySeconds);
    EXPECT_FALSE(wood->object().activeSelf());
    EXPECT_EQ(Count("ClearWoodBlock"), 1);
}

// Runs the session a frame at a time until `done` holds; false if it does not within `seconds`.
template <typename Done>
bool StepUntil(SimSession& session, Done done, double seconds = 10) {
    // The condition is tested before each frame, so nothing is stepped when it already holds. The
    // frame count is rounded down, which keeps the run within `seconds`.
    for (int i = 0; i < static_cast<int>(seconds / SimSession::kFrame); ++i) {
        if (done()) return true;
        session.StepFrames(1);
    }
    // One more look after the last frame, which the loop has stepped but not yet tested.
    return done();
}

TEST_F(Obstacles, AScoreLockSoundsAsItOpensAndItsRimStaysAQuarterSecond) {
    // There is no "moves" list, since the test drops the stack itself. The ten pieces cleared
    // bring the score above the lock's 5.
    Start(R"({"board": {"cells": [{"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0]},
              {"type": "Lock", "lockNumber": 5}, {}, {}]}, "stacks": ["2 2 2 2"]})");
    PlatformState* rim = Cell(2)->GetState(PlatType::Lock);
    ASSERT_NE(rim, nullptr);
    ASSERT_TRUE(rim->object().activeSelf());
    std::string error;
    // Drop followed by single frames stops the session at the first frame on which the cell is
    // open. The rim's delay can then be measured from the opening and not from the end of a whole
    // move.
    ASSERT_TRUE(session->Drop(PlaceMove(1, 1), &error)) << error;
    ASSERT_TRUE(StepUntil(*session, [&] { return Cell(2)->platType == PlatType::Open; }))
        << "the win check after the clear opens it";
    EXPECT_EQ(Count("UnlockPlatform"), 1);
    EXPECT_TRUE(rim->object().activeSelf()) << "the rim swells and fades first";
    // The two checks straddle the delay: 0.05 s before it the rim must still be there, 0.05 s
    // after it the rim must be gone. With a quarter second that means 0.20 s and 0.30 s.
    session->RunSeconds(PlatformLockState::HideDelay - 0.05);
    EXPECT_TRUE(rim->object().activeSelf());
    session->RunSeconds(0.1);
    EXPECT_FALSE(rim->object().activeSelf());
    // The count is still one, so hiding the rim does not repeat the sound.
    EXPECT_EQ(Count("UnlockPlatform"), 1);
}

TEST_F(Obstacles, ABrokenPlankFliesOffForItsFlightAndThenGoes) {
    Start(ThreeClears("[2, 2, 2, 2, 2, 2]",
                      R"({"type": "WoodLock", "lockNumber": 3, "neighbors": [1, 3, 5]})", ", 6"));
    auto* wood = dynamic_cast<PlatformWoodState*>(Cell(6)->GetState(PlatType::WoodLock));
    // Both the cast and the flight object are needed; stopping here keeps the lines below from
    // following a null pointer.
    ASSERT_TRUE(wood && wood->woodAnim);
    EXPECT_FALSE(wood->woodAnim->activeSelf()) << "no flight before a break";
    std::string error;
    ASSERT_TRUE(session->Drop(moves[0], &error)) << error;
    // The counter falling from 3 to 2 marks the frame on which the plank breaks, and the flight is
    // timed from that frame.
    ASSERT_TRUE(StepUntil(*session, [&] { return Cell(6)->lockNumber == 2; }))
        << "the clear beside it breaks a plank";
    EXPECT_TRUE(wood->woodAnim->activeSelf()) << "the halves fly";
    EXPECT_EQ(Count("WoodBreak"), 1);
    // Checked 0.05 s short of the flight time and then 0.05 s past it, so a flight that ends too
    // early fails as well as one that stays too long.
    session->RunSeconds(PlatformWoodState::FlySeconds - 0.05);
    EXPECT_TRUE(wood->woodAnim->activeSelf());
    session->RunSeconds(0.1);
    EXPECT_FALSE(wood->woodAnim->activeSelf()) << "landed and put away";
    EXPECT_TRUE(wood->object().activeSelf()) << "the cover stays for the two planks left";
}

// Every kind of closed cell opened once: each opening by play credits OpenLocker (0) and
// OpenAllLocker by one; an ad cell opened by its video credits nothing.
struct OpenCase {
    // Used as the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    // A JSON object pasted into the board as it stands. Being third in the list makes it cell 2.
    const char* cell;  // cell 2, next to the clear on cell 1
    bool byVideo;
    // The expected progress of OpenLocker and of OpenAllLocker alike.
    int credited;
    const char* sound;  // what the opening sounds like; "" for a cell with no look of its own
};

// PlayTest supplies the fixture and WithParamInterface only the parameter; this is how GoogleTest
// parameterises a fixture that already derives from its Test class.
class Openings : public PlayTest, public ::testing::WithParamInterface<OpenCase> {};

// Every case drops the same stack, and the clear of ten red opens the cell, except for the ad
// cell, whose video opens it beforehand. Both locker goals are 3, so one opening shows up as
// progress without meeting the goal.
TEST_P(Openings, CreditTheLockTargetsOnceExceptByVideo) {
    const OpenCase& c = GetParam();
    std::string json =
        R"({"board": {"cells": [{"pieces": [2, 2, 2, 2, 2, 2], "neighbors": [1]}, {"neighbors": [0, 2]}, )" +
        std::string(c.cell) + R"(, {}, {}]},
        "targets": [{"target": "Score", "goalScore": 1000}, {"target": "OpenLocker", "goalScore": 3, "additionalRequirement": 0},
                    {"target": "OpenAllLocker", "goalScore": 3}],
        "stacks": ["2 2 2 2"], "moves": [{"stack": 1, "cell": 1}]})";
    // The search text is exactly ten characters long, the count passed to replace, and the new
    // text repeats it before adding the ad move. The video therefore plays first and the drop
    // second, so the clear happens beside a cell that is already open and must add neither an
    // unlock nor a credit.
    if (c.byVideo) json.replace(json.find(R"("moves": [)"), 10, R"("moves": [{"ad": 2}, )");
    Start(json, c.byVideo ? hexstack::app::SimulatedSimAds() : SimAds{});
    PlayAll();
    EXPECT_EQ(Cell(2)->platType, PlatType::Open);
    EXPECT_EQ(Events("unlock").size(), 1u);
    EXPECT_EQ(Progress(LevelTarget::OpenLocker), c.credited);
    EXPECT_EQ(Progress(LevelTarget::OpenAllLocker), c.credited);
    // The saved list names opened cells whatever opened them, so the ad cell is in it although it
    // credits no target.
    EXPECT_EQ(session->board()->GetUnlockedPlatformData(), std::vector<int>{2})
        << "saved as opened either way";
    session->RunSeconds(PlatformWoodState::FlySeconds + 0.1);  // wood sounds once its halves have landed
    // All three sounds are checked in every case: the expected one must be heard once and the
    // other two not at all. An empty `sound` matches none, so all three must be 0. One side is
    // made a std::string because comparing two char pointers would compare addresses.
    for (const char* sound : {"UnlockPlatform", "ClearWoodBlock", "ClearIceBlock"})
        EXPECT_EQ(Count(sound), std::string(sound) == c.sound ? 1 : 0) << sound;
}

// The counters are set so that one clear is enough: ten red meet the colour lock's 10 exactly, ten
// points pass the score lock's 5, and wood, ice and rainbow need a single clear.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, Openings,
    ::testing::Values(
        OpenCase{"ScoreLock", R"({"type": "Lock", "lockNumber": 5, "neighbors": [1]})", false, 1,
                 "UnlockPlatform"},
        OpenCase{"ColourLock",
                 R"({"type": "ColorLock", "lockNumber": 10, "requiredColor": 2, "neighbors": [1]})", false, 1,
                 "UnlockPlatform"},
        OpenCase{"Wood", R"({"type": "WoodLock", "lockNumber": 1, "neighbors": [1]})", false, 1,
                 "ClearWoodBlock"},
        OpenCase{"Ice", R"({"type": "IceLock", "lockNumber": 1, "neighbors": [1]})", false, 1,
                 "ClearIceBlock"},
        OpenCase{"Rainbow", R"({"type": "RainbowLock", "lockNumber": 1, "neighbors": [1]})", false, 1, ""},
        OpenCase{"AdCellByVideo", R"({"type": "Ads", "neighbors": [1]})", true, 0, "UnlockPlatform"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(Obstacles, AnAdCellWithoutAVideoStaysClosed) {
    Start(R"({"board": {"cells": [{"type": "Ads"}, {}, {}]}, "moves": [{"ad": 0}]})",
          hexstack::app::SimulatedSimAds(0.0));
    std::string error;
    // Apply is called directly, not through PlayAll, because a refused move is the expected result
    // and its message is checked next. A refusal must leave the cell type, the events and the
    // saved list unchanged.
    EXPECT_FALSE(session->Apply(moves[0], &error));
    EXPECT_NE(error.find("no rewarded video was shown"), std::string::npos) << error;
    EXPECT_EQ(Cell(0)->platType, PlatType::Ads);
    EXPECT_TRUE(Events("unlock").empty());
    EXPECT_TRUE(session->board()->GetUnlockedPlatformData().empty());
}

TEST_F(Obstacles, AnAdCellTappedWhileABoosterIsArmedOffersNoVideo) {
    // Kept in a variable so that the test can ask it, after the tap, whether a video is on screen.
    SimAds ads = hexstack::app::SimulatedSimAds();
    // The video move that follows makes the run start its ad services; it is not played.
    Start(
        R"({"board": {"cells": [{"type": "Ads"}, {"pieces": [1]}, {}]}, "moves": [{"booster": "hammer", "cell": 0}, {"ad": 0}]})",
        ads);
    // Only the hammer move is played. The tap on the ad cell must go to the armed booster, which
    // cancels, and must not offer the video.
    ASSERT_NO_FATAL_FAILURE(Play(moves[0]));
    EXPECT_FALSE(ads.card()) << "no video on screen";
    EXPECT_EQ(Events("cancel").size(), 1u) << "the hammer took the tap and disarmed";
    EXPECT_FALSE(session->game()->isHammer);
    EXPECT_EQ(Cell(0)->platType, PlatType::Ads);
    EXPECT_TRUE(Events("unlock").empty());
}

// The documented ad example, through the command line, which plays videos on its simulated network.
TEST(AdCellExample, GivesItsDocumentedOutput) {
    const std::string base = kFixtures + "/sim/ad-cell";
    TempDir dir;
    const std::string out = (dir.path() / "out.json").string();
    // The paths are quoted so that spaces in them survive the shell. Only standard output goes
    // into the file, since anything else there would break the JSON parse below.
    const std::string command =
        std::string("\"") + HEXSTACK_BINARY + "\" sim \"" + base + ".json\" > \"" + out + "\" 2> /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // Comparing parsed values makes whitespace and key order irrelevant.
    EXPECT_EQ(nlohmann::json::parse(ReadFile(out)), nlohmann::json::parse(ReadFile(base + ".out.json")));
    EXPECT_NE(ReadFile(std::string(HEXSTACK_SOURCE_DIR) + "/docs/sim.md").find("ad-cell.json"),
              std::string::npos);
}

// A hammer or a swap pressed on a closed empty cell disarms the booster; the cell stays closed.
struct ClosedTap {
    const char* name;
    const char* cell;  // cell 0
    // A complete JSON move; each one presses cell 0 while its booster is armed.
    const char* move;
};

class ClosedTaps : public PlayTest, public ::testing::WithParamInterface<ClosedTap> {};

TEST_P(ClosedTaps, CancelTheBoosterAndLeaveTheCellClosed) {
    const ClosedTap& c = GetParam();
    // Cell 1 holds two pieces to show that the booster did not act elsewhere, and cell 2 is open
    // and empty, so a swap from cell 0 has a valid destination and can fail only because of its
    // source.
    Start(R"({"board": {"cells": [)" + std::string(c.cell) + R"(, {"pieces": [1, 1]}, {}]}, "moves": [)" +
          c.move + "]}");
    // Taken before the move so that one comparison serves all kinds, including the ad cell, which
    // is given no lock number.
    PlatType before = Cell(0)->platType;
    int lockBefore = Cell(0)->lockNumber;
    PlayAll();
    auto cancels = Events("cancel");
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_TRUE(Events("hammer").empty());
    EXPECT_TRUE(Events("swap").empty());
    // All three flags are checked whichever booster was armed, so none may be left on.
    EXPECT_FALSE(session->game()->isHammer);
    EXPECT_FALSE(session->game()->isHand);
    EXPECT_FALSE(session->game()->isPick);
    EXPECT_EQ(Cell(0)->platType, before);
    EXPECT_EQ(Cell(0)->lockNumber, lockBefore);
    EXPECT_EQ(Cell(1)->tile->GetPieceCount(), 2) << "nothing else was touched";
    EXPECT_TRUE(Events("unlock").empty());
}

// No case clears a piece, so the score locks at 50 cannot open on their own and any change to the
// cell would come from the tap.
INSTANTIATE_TEST_SUITE_P(
    Obstacles, ClosedTaps,
    ::testing::Values(
        ClosedTap{"HammerOnAScoreLock", R"({"type": "Lock", "lockNumber": 50})",
                  R"({"booster": "hammer", "cell": 0})"},
        ClosedTap{"HammerOnAColourLock", R"({"type": "ColorLock", "lockNumber": 10, "requiredColor": 1})",
                  R"({"booster": "hammer", "cell": 0})"},
        ClosedTap{"HammerOnWood", R"({"type": "WoodLock", "lockNumber": 2})",
                  R"({"booster": "hammer", "cell": 0})"},
        ClosedTap{"HammerOnIce", R"({"type": "IceLock", "lockNumber": 2})",
                  R"({"booster": "hammer", "cell": 0})"},
        ClosedTap{"HammerOnAnAdCell", R"({"type": "Ads"})", R"({"booster": "hammer", "cell": 0})"},
        ClosedTap{"SwapFromAScoreLock", R"({"type": "Lock", "lockNumber": 50})",
                  R"({"booster": "swap", "from": 0, "to": 2})"},
        ClosedTap{"SwapFromWood", R"({"type": "WoodLock", "lockNumber": 2})",
                  R"({"booster": "swap", "from": 0, "to": 2})"},
        ClosedTap{"SwapFromAnAdCell", R"({"type": "Ads"})", R"({"booster": "swap", "from": 0, "to": 2})"}),
    [](const ::testing::TestParamInfo<ClosedTap>& info) { return std::string(info.param.name); });

// --- restoring ---------------------------------------------------------------------------------

// Level 10 resumed from a save holding the scenario's board with these target points and lockers.
class RestoredLocks : public LevelScreenTest {
  protected:
    // `points` follows the order of the scenario's targets, and each `locker` entry reads
    // "cell_counter". The override and the save must be in place before the level screen opens,
    // because that is when the board is built and restored. The log is cleared just before that,
    // so warnings counted later come from the restore. LevelIndex counts from zero, hence 9 for
    // level 10.
    void Resume(const SimScenario& s, std::vector<int> points, std::vector<std::string> locker) {
        LevelControl::OverrideNextLevel(s.resource);
        GameData save;
        save.LevelIndex = 9;
        save.LevelData.level = 10;
        save.LevelData.condition = s.resource.levelInformation.condition;
        save.LevelData.currentConditionPoint = std::move(points);
        save.LevelData.locker = std::move(locker);
        WriteSave(save);
        CreateStore()->StopAllRoutines();
        engine::Log::Clear();
        OpenLevelScreen();
        RunUntilPlaying();
    }
};

TEST_F(RestoredLocks, AScoreOfSixtyOpensEveryScoreLockBelowSixtyAndCoversShowTheSavedCounters) {
    // The score locks sit on both sides of 60 and on it, to pin down the comparison. Wood and ice
    // are designed with 3, so a saved counter of 1 is distinguishable from the design.
    SimScenario s = Scenario(R"({"board": {"cells": [
        {"type": "Lock", "lockNumber": 30}, {"type": "Lock", "lockNumber": 59}, {"type": "Lock", "lockNumber": 60},
        {"type": "Lock", "lockNumber": 61}, {"type": "WoodLock", "lockNumber": 3}, {"type": "IceLock", "lockNumber": 3}, {}, {}]},
        "targets": [{"target": "Score", "goalScore": 200}, {"target": "OpenAllLocker", "goalScore": 6}]})");
    Resume(s, {60, 0}, {"0_30", "1_59", "2_60", "3_61", "4_1", "5_1"});
    ASSERT_EQ(game()->GetCurrentScore(), 60);
    // The score must exceed the lock number: 59 opens at 60 points, while 60 itself stays closed.
    struct Row {
        int cell;
        PlatType type;
    } rows[] = {{0, PlatType::Open}, {1, PlatType::Open}, {2, PlatType::Lock}, {3, PlatType::Lock}};
    for (const Row& r : rows) {
        SCOPED_TRACE("lock " + std::to_string(Cell(r.cell)->lockNumber));
        EXPECT_EQ(Cell(r.cell)->platType, r.type);
    }
    EXPECT_EQ(board()->GetUnlockedPlatformData(), (std::vector<int>{0, 1}));
    // Index 1 is the second target, OpenAllLocker. It was saved as 0, and the locks of 30 and 59
    // opening during the resume bring it to 2.
    EXPECT_EQ(game()->levelWinCondition[1].second, 2)
        << "the two opened now are credited on the saved progress";

    auto* wood = dynamic_cast<PlatformWoodState*>(Cell(4)->GetState(PlatType::WoodLock));
    auto* ice = dynamic_cast<PlatformIceState*>(Cell(5)->GetState(PlatType::IceLock));
    ASSERT_TRUE(wood && ice);
    // The saved entry "4_1" replaces the designed 3. Two of the three pieces are then hidden, from
    // opposite ends: wood keeps index 0 and ice keeps index 2.
    EXPECT_EQ(Cell(4)->lockNumber, 1);
    EXPECT_EQ(wood->ShownPieces(), 1) << "one plank for the one clear still needed";
    EXPECT_TRUE(wood->woodPieces[0]->activeSelf()) << "the planks break from the last one backwards";
    EXPECT_EQ(ice->ShownPieces(), 1);
    EXPECT_TRUE(ice->icePieces[2]->activeSelf()) << "the layers crack from the first one onwards";
}

TEST_F(RestoredLocks, ADamagedEntryIsSkippedAloneAndTheScoreLocksStillOpen) {
    SimScenario s = Scenario(R"({"board": {"cells": [
        {"type": "Lock", "lockNumber": 30}, {"type": "Lock", "lockNumber": 75}, {"type": "WoodLock", "lockNumber": 3},
        {"type": "IceLock", "lockNumber": 3}, {"type": "Lock", "lockNumber": 70}, {}, {}]},
        "targets": [{"target": "Score", "goalScore": 200}]})");
    // Cell 2's first entry and cell 3's only one are damaged; so are two that name no cell at all.
    Resume(s, {60}, {"0_30", "2_x", "2_1", "oops", "3_", "_5", "1_45", "4_70"});
    // The rows below depend on this score, so a resume that lost it should stop the test here.
    ASSERT_EQ(game()->GetCurrentScore(), 60);
    // Cell 1 shows that reading goes on past damaged entries: its designed 75 would stay closed at
    // 60 points, and only the saved 45 lets it open.
    struct Row {
        int cell;
        PlatType type;
        int lockNumber;
    } rows[] = {
        {0, PlatType::Open, 30},     // below the score: opened after the restore
        {1, PlatType::Open, 45},     // saved below the score after the damaged entries: restored, so opened
        {2, PlatType::WoodLock, 1},  // its valid entry applies
        {3, PlatType::IceLock, 3},   // its only entry was damaged: the designed counter stays
        {4, PlatType::Lock, 70},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("cell " + std::to_string(r.cell));
        EXPECT_EQ(Cell(r.cell)->platType, r.type);
        EXPECT_EQ(Cell(r.cell)->lockNumber, r.lockNumber);
    }
    EXPECT_EQ(board()->GetUnlockedPlatformData(), (std::vector<int>{0, 1}));
    // One warning per damaged entry, naming it. The quotes are part of the searched text, so "3_"
    // stands for that whole entry and not for the beginning of a longer one.
    for (const char* bad : {"\"2_x\"", "\"oops\"", "\"3_\"", "\"_5\""})
        EXPECT_EQ(engine::Log::Count(std::string("locker entry ") + bad, engine::LogLevel::Warning), 1)
            << bad;
}

}  // namespace
