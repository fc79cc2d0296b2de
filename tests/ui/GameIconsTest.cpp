// The game's procedural icons: one for every resource key and target kind, each drawing inside
// the rectangle it is given, each looking different, and all fading with the image's alpha.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/ui/Icons.h"
#include "ui/kit/GameIcons.h"

namespace {

TEST(GameIcons, EveryResourceKeyAndTargetKindHasAnIconThatStaysInItsRectangle) {
    engine::ui::Icons::Clear();
    game_icons::Register();
    std::vector<std::string> required = {"c_1", "c_2", "c_3", "c_4", "c_5", "b_1", "b_2", "b_3"};
    for (LevelTarget t :
         {LevelTarget::Score, LevelTarget::CollectColor, LevelTarget::OpenLocker, LevelTarget::OpenAllLocker})
        required.push_back(game_icons::TargetIcon(t));
    for (const std::string& name : game_icons::Names()) EXPECT_TRUE(engine::ui::Icons::Has(name)) << name;

    std::set<std::vector<float>> looks;
    for (const std::string& name : required) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(engine::ui::Icons::Has(name));
        // A wide rectangle: the icon is a centred square inside it.
        const engine::Rect r{100, 50, 300, 200};
        engine::DrawList list;
        ASSERT_TRUE(engine::ui::Icons::Draw(name, list, r, engine::Color::White()));
        ASSERT_GE(list.indices().size(), 9u) << "draws real shapes";
        std::vector<float> look;
        for (const engine::DrawVertex& v : list.vertices()) {
            EXPECT_GE(v.pos.x, 150 - 0.5f);
            EXPECT_LE(v.pos.x, 350 + 0.5f);
            EXPECT_GE(v.pos.y, 50 - 0.5f);
            EXPECT_LE(v.pos.y, 250 + 0.5f);
            look.insert(look.end(), {v.pos.x, v.pos.y, float(v.color.r), float(v.color.g), float(v.color.b)});
        }
        looks.insert(look);
    }
    EXPECT_EQ(looks.size(), required.size()) << "no two icons look the same";
}

TEST(GameIcons, TheImageColourTintsAndFadesTheIcon) {
    game_icons::Register();
    engine::DrawList faded, tinted;
    ASSERT_TRUE(
        engine::ui::Icons::Draw("c_3", faded, engine::Rect{0, 0, 64, 64}, engine::Color{1, 1, 1, 0.5f}));
    for (const engine::DrawVertex& v : faded.vertices()) EXPECT_LE(v.color.a, 128);
    // The collected-colour target takes the piece colour itself.
    ASSERT_TRUE(engine::ui::Icons::Draw(game_icons::TargetIcon(LevelTarget::CollectColor), tinted,
                                        engine::Rect{0, 0, 64, 64}, engine::Color{0, 1, 0, 1}));
    for (const engine::DrawVertex& v : tinted.vertices()) {
        EXPECT_EQ(v.color.r, 0);
        EXPECT_EQ(v.color.b, 0);
    }
}

}  // namespace
