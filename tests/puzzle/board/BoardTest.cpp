// The board and its cells on the real level screen: the landing cell while a stack is dragged, the
// placing rules, the board queries, and turning the board by swiping.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"
#include "engine/script/ScriptInput.h"
#include "puzzle/PuzzleTestSupport.h"
#include "puzzle/board/PuzzleInspect.h"
#include "puzzle/board/TileContainer.h"
#include "shell/IMessageHandle.h"

namespace {

using namespace puzzle_test;

const std::string kLevel7 = ReadFile(fs::path(kFixtures) / "Level/Level 7.json");

class Counter : public IMessageHandle {
  public:
    explicit Counter(GameEventType type) { MessageManager::Instance()->AddSubcriber(type, this); }
    ~Counter() override {
        if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
    }
    void Handle(const Message& m) override {
        ++count;
        last = m.At(0).AsInt(-1);
    }
    int count = 0;
    int last = -1;
};

class BoardScreen : public LevelScreenTest {
  protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        RegisterPuzzleInspection();
        CopyConfig(content.path());
        WriteFile(content.path() / "Level/Level 7.json", kLevel7);
        engine::Paths::SetContentPath(content.path().string());
        GameData save;
        save.LevelIndex = 6;
        WriteSave(save);
        CreateStore();
        OpenLevelScreen();
        RunUntilPlaying();
    }
    engine::Vec2 At(const std::string& target) {
        std::string error;
        auto p = engine::ScriptTargets::Resolve(*world, target, &error);
        EXPECT_TRUE(p.has_value()) << error;
        return p.value_or(engine::Vec2{});
    }
    Tile* Slot(int k) {
        for (engine::Object* child : level()->tileContainer->object().Children())
            if (Tile* t = child->Get<Tile>(); t && t->id == k) return t;
        return nullptr;
    }
    engine::Input& input() { return world->input(); }
    TempDir content;
};

// --- the landing cell --------------------------------------------------------------------------

TEST_F(BoardScreen, DraggingOverCellsChoosesOnlyAnEmptyOpenCell) {
    input().PointerDown(0, At("slot:1"));
    Frames(1);
    ASSERT_TRUE(game()->isPick);
    EXPECT_EQ(game()->currentTile, Slot(1));

    input().PointerMove(0, At("cell:0"));
    Frames(1);
    EXPECT_EQ(game()->currenPlat, Cell(0));
    EXPECT_EQ(Cell(0)->CurrentMaterial(), 2);

    // A cell with pieces lights up but does not become the landing cell.
    input().PointerMove(0, At("cell:1"));
    Frames(1);
    EXPECT_EQ(game()->currenPlat, nullptr);
    EXPECT_EQ(Cell(0)->CurrentMaterial(), 0);
    EXPECT_EQ(Cell(1)->CurrentMaterial(), 2);

    // A closed cell ignores the pointer altogether.
    input().PointerMove(0, At("cell:5"));
    Frames(1);
    EXPECT_EQ(game()->currenPlat, nullptr);
    EXPECT_EQ(Cell(5)->CurrentMaterial(), 1);

    // Released over it, the stack goes back to its slot.
    input().PointerUp(0, At("cell:5"));
    Frames(20);
    EXPECT_FALSE(game()->isPick);
    EXPECT_EQ(Ids(Slot(1)), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(Slot(1)->object().localPosition(), Slot(1)->startPos);
    EXPECT_TRUE(Ids(Cell(5)->tile).empty());
}

TEST_F(BoardScreen, AnAcceptedDropMovesThePiecesAndAnnouncesThePlacement) {
    Counter placed(GameEventType::OnPiecePlaced);
    input().PointerDown(0, At("slot:1"));
    Frames(1);
    // Cell 6 sits between a stack of colour 2 and empty cells: nothing to merge with.
    input().PointerMove(0, At("cell:6"));
    Frames(1);
    input().PointerUp(0, At("cell:6"));
    Frames(1);
    EXPECT_EQ(Ids(Cell(6)->tile), (std::vector<int>{0, 0, 1}));
    EXPECT_TRUE(Slot(1)->IsEmpty());
    EXPECT_EQ(Slot(1)->object().localPosition(), Slot(1)->startPos);
    EXPECT_EQ(placed.count, 1);
    EXPECT_EQ(placed.last, 7);
    EXPECT_FALSE(game()->isPick);
    EXPECT_TRUE(StackIsSound(Cell(6)->tile));
    // Pieces on the board are out of pointer hits.
    for (PiecePro* p : Cell(6)->tile->piecePros)
        EXPECT_EQ(p->object().layer(), engine::Object::kIgnoreRaycastLayer);
}

// --- placing rules and queries -------------------------------------------------------------------

TEST_F(BoardScreen, IsAllowToPlaceOnlyForAnEmptyOpenCellThatIsNotClearing) {
    struct Row {
        int cell;
        bool breaking;
        bool allowed;
    };
    // 0 empty open, 1 open with pieces, 2 a score lock, 5 an empty advertisement cell.
    for (Row r : {Row{0, false, true}, Row{0, true, false}, Row{1, false, false}, Row{2, false, false},
                  Row{5, false, false}}) {
        Cell(r.cell)->isBreaking = r.breaking;
        EXPECT_EQ(Cell(r.cell)->IsAllowToPlace(), r.allowed)
            << "cell " << r.cell << " breaking " << r.breaking;
        Cell(r.cell)->isBreaking = false;
    }
}

TEST_F(BoardScreen, QueriesCountClosedEmptyCellsAsFree) {
    std::vector<int> free;
    for (PlatformPiece* c : board()->GetAvaiablePiece()) free.push_back(c->id);
    EXPECT_EQ(free, (std::vector<int>{0, 2, 3, 5, 6}));
    std::vector<int> heads;
    EXPECT_FALSE(board()->IsAllowChangeRatioGeneration(heads));
    EXPECT_EQ(heads, (std::vector<int>{1, 2}));
    EXPECT_EQ(board()->GetPossiblePieceCouldUseHammer(), Cell(1));
    // Cell 1 tops colour 1: its first empty open neighbour in neighbour order is cell 0.
    EXPECT_EQ(board()->GetIdlePiece(1), Cell(0));
    // No stack of colour 3: the first empty open cell.
    EXPECT_EQ(board()->GetIdlePiece(3), Cell(0));
}

// --- turning the board ---------------------------------------------------------------------------

struct SnapCase {
    float angle;
    int rest;
};

class Snapping : public BoardScreen, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(Snapping, SnapsToTheNearestRestAngleWithoutWrapAround) {
    level()->liveLevel->SetLocalEulerAngles({0, GetParam().angle, 0});
    level()->FixRotate(false);
    EXPECT_FALSE(level()->allowCamMove);
    Frames(10);
    EXPECT_NEAR(level()->CurrentAngle(), static_cast<float>(GetParam().rest), 0.01f);
    EXPECT_TRUE(level()->allowCamMove);
}

INSTANTIATE_TEST_SUITE_P(Rotation, Snapping,
                         ::testing::Values(SnapCase{359, 300}, SnapCase{31, 60}, SnapCase{30, 0},
                                           SnapCase{90, 60}, SnapCase{181, 180}, SnapCase{330, 300},
                                           SnapCase{0, 0}));

struct SwipeCase {
    const char* name;
    float y;        // start and end height, as a fraction of the screen from the top
    int direction;  // +1 to the right, -1 to the left
    bool rotates;
    float turnSign;  // +1 the angle grows (rotate left), -1 it shrinks
    int rest;        // after the release
};

class Swiping : public BoardScreen, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(Swiping, OnlyThePlayBandTurnsTheBoard) {
    const SwipeCase& c = GetParam();
    Counter rotations(GameEventType::OnMapRotate);
    const float w = static_cast<float>(engine::Screen::width()),
                h = static_cast<float>(engine::Screen::height());
    engine::Vec2 p{c.direction > 0 ? 0.15f * w : 0.85f * w, c.y * h};
    input().PointerDown(0, p);
    Frames(1);
    for (int i = 0; i < 10; ++i) {
        p.x += c.direction * 0.05f * w;
        input().PointerMove(0, p);
        Frames(1);
    }
    float turned = level()->CurrentAngle();
    if (turned > 180) turned -= 360;
    input().PointerUp(0, p);
    Frames(10);
    if (c.rotates) {
        EXPECT_EQ(rotations.count, 10);
        EXPECT_NEAR(turned, c.turnSign * 10 * level()->rotateSpeed / 60.0f, 0.5f);
    } else {
        EXPECT_EQ(rotations.count, 0);
        EXPECT_EQ(turned, 0);
    }
    EXPECT_NEAR(level()->CurrentAngle(), static_cast<float>(c.rest), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Rotation, Swiping,
    ::testing::Values(SwipeCase{"BelowTheBand", 0.9f, +1, false, 0, 0},
                      SwipeCase{"AboveTheBand", 0.1f, +1, false, 0, 0},
                      SwipeCase{"UpperHalfToTheRightTurnsLeft", 0.3f, +1, true, +1, 60},
                      SwipeCase{"UpperHalfToTheLeftTurnsRight", 0.3f, -1, true, -1, 300},
                      SwipeCase{"LowerHalfToTheRightTurnsRight", 0.6f, +1, true, -1, 300},
                      SwipeCase{"LowerHalfToTheLeftTurnsLeft", 0.6f, -1, true, +1, 60}),
    [](const ::testing::TestParamInfo<SwipeCase>& info) { return std::string(info.param.name); });

TEST_F(BoardScreen, CameraAndWaitingAreaFollowTheRestAngle) {
    LevelControl* l = level();
    // Entry 1 of the fixture's sizeOfMap serves 60 degrees: y = 3 gives z = -8 - (3 - 4) = -7 -> -8.
    EXPECT_EQ(l->MapSizeFor(60), l->level.sizeOfMap[1]);
    EXPECT_EQ(l->MapSizeFor(300), l->level.sizeOfMap[2]);
    EXPECT_EQ(l->MapSizeFor(180), l->level.sizeOfMap[0]);
    l->level.sizeOfMap[1].y = 6;
    l->FixPiecesPosition(60);
    Frames(20);
    EXPECT_NEAR(l->tileContainer->object().localPosition().z, -8.0f - (6 - 4) * l->multiplyPiecePos, 1e-4f);
    EXPECT_LT(l->tileContainer->object().localPosition().z, -8.0f)
        << "a deeper board pushes the stacks further down";
    l->HidePieces();
    EXPECT_TRUE(l->pieceIsMoving);
    Frames(12);
    EXPECT_FALSE(l->pieceIsMoving);
    EXPECT_NEAR(l->tileContainer->object().localPosition().x, 20.0f, 1e-4f);
    l->ShowPieces();
    Frames(12);
    EXPECT_NEAR(l->tileContainer->object().localPosition().x, 0.0f, 1e-4f);
}

}  // namespace
