// The level screen at phone sizes from 480x800 to 1080x1920 and in a 960x600 landscape window: the
// board and the waiting stacks stand between the HUD's header and its booster bar, inside the
// screen, so nothing the player drags or reads sits under a bar.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "progress/store/GameData.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/levels/LevelControl.h"
#include "shell/StageControl.h"
#include "shell/UIController.h"
#include "support/HeadlessRun.h"
#include "ui/hud/GameplayUI.h"

namespace {

struct Size {
    int w, h;
};

class BoardLayout : public testing_support::HeadlessRunBase<::testing::TestWithParam<Size>> {
  protected:
    void SetUp() override {
        HeadlessRunBase::SetUp();
        savedW_ = engine::Screen::width();
        savedH_ = engine::Screen::height();
    }
    void TearDown() override {
        HeadlessRunBase::TearDown();
        engine::Screen::SetSize(savedW_, savedH_);
    }
    // Opens `level` as a player would, on this test's screen size.
    void Open(int level) {
        host.reset();
        GameData data;
        data.LevelIndex = level - 1;
        data.resources = {{"c_3", 5}};
        WriteSave(data);
        hexstack::app::Options options = HostOptions();
        options.seed = 7;
        options.width = GetParam().w;
        options.height = GetParam().h;
        StartHost(options);
        host->RunSeconds(14);
        ASSERT_NE(StageControl::Instance(), nullptr);
        StageControl::Instance()->StartGame();
        host->RunSeconds(4);
        ASSERT_NE(GameController::Instance(), nullptr);
        ASSERT_NE(GameController::Instance()->board, nullptr);
    }

  private:
    int savedW_ = 0, savedH_ = 0;
};

TEST_P(BoardLayout, TheBoardAndTheWaitingStacksStayBetweenTheBars) {
    const Size size = GetParam();
    for (int level : {1, 30, 50}) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_NO_FATAL_FAILURE(Open(level));
        ASSERT_EQ(engine::Screen::width(), size.w);
        GameplayUI* hud = UIController::Instance()->gameplayUI.get();
        ASSERT_NE(hud, nullptr);
        float top = 0, bottom = 0;
        ASSERT_TRUE(hud->PlayBand(&top, &bottom));
        engine::Camera* cam = engine::Camera::Main();
        ASSERT_NE(cam, nullptr);
        auto inside = [&](engine::Vec3 world, const std::string& what) {
            engine::Vec3 s = cam->WorldToScreenPoint(world);
            EXPECT_GE(s.y, top - 1) << what << " under the header";
            EXPECT_LE(s.y, bottom + 1) << what << " under the booster bar";
            EXPECT_GE(s.x, 0) << what << " off the left edge";
            EXPECT_LE(s.x, size.w) << what << " off the right edge";
        };
        // Every cell, and every piece of every waiting stack as it stands.
        for (PlatformPiece* cell : GameController::Instance()->board->platformPieces)
            inside(cell->object().position(), "cell " + std::to_string(cell->id));
        LevelControl* control = LevelControl::Instance();
        ASSERT_NE(control, nullptr);
        int pieces = 0;
        ASSERT_NE(control->tileContainer, nullptr);
        for (Tile* tile : control->tileContainer->tiles)
            for (PiecePro* p : tile->piecePros) {
                inside(p->object().position(), "a waiting piece");
                ++pieces;
            }
        EXPECT_GT(pieces, 0) << "the waiting stacks are dealt";
        // And what the fit plans for: the rims and the tops of six-piece stacks.
        for (const engine::Vec3& p : control->ContentPoints(control->FitAngle()))
            inside(p, "the planned content");
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardLayout,
                         ::testing::Values(Size{480, 800}, Size{540, 960}, Size{720, 1280}, Size{1080, 1920},
                                           Size{960, 600}),
                         [](const ::testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

}  // namespace
