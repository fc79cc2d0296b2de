/*
 * Builds the home screen's widget tree in code and connects it to a HomeUI component on the canvas
 * root. Widgets are made first, because HomeUI is then handed pointers to them and the buttons are
 * bound to its methods at the very end. Nothing here depends on the player's progress: the level
 * text is left empty, the feature buttons start hidden, and HomeUI fills in or shows them later.
 */
#include "ui/home/HomeScreen.h"

#include "ads/inhouse/PliqAdsIcon.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/EnergyBarUI.h"
#include "shell/Constants.h"
#include "ui/home/HomeUI.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"
#include "ui/widgets/AnimatedButton.h"
#include "ui/widgets/Reddot.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// A few hexagons behind the level number, in the pieces' colours.
void HexCluster(Object* parent) {
    // Paired by index with the positions below: hexagon i takes colors[i] and at[i]. The loop
    // counts to a literal 7, so adding or removing a hexagon means changing both arrays and the
    // loop together.
    const Color colors[] = {Color::FromRGBA8(0xE5484DFF), Color::FromRGBA8(0xF5A623FF),
                            Color::FromRGBA8(0x3CB043FF), Color::FromRGBA8(0x4A90E2FF),
                            Color::FromRGBA8(0x8E6BD8FF), Color::FromRGBA8(0xF2C94CFF),
                            Color::FromRGBA8(0x2D9CDBFF)};
    // One hexagon in the centre and six around it, 60 degrees apart. The slanted offsets keep the
    // same distance as the vertical ones: for {130, 75} it is sqrt(130² + 75²), about 150, which
    // is also the icon size, so neighbours sit close together.
    const Vec2 at[] = {{0, 0}, {0, 150}, {130, 75}, {130, -75}, {0, -150}, {-130, -75}, {-130, 75}};
    ui::RectTransform* cluster =
        ui::MakeRect(parent, "Hexes", {0.5f, 0.5f}, {0.5f, 0.5f}, {440, 460}, {0, 330});
    for (int i = 0; i < 7; ++i) {
        ui::Image* hex =
            screen_kit::Icon(&cluster->object(), "Hex" + std::to_string(i), "hexagon", 150, at[i], colors[i]);
        // Changed after the icon is made, because the colours in the table are fully opaque.
        hex->color.a = 0.9f;
    }
}

}  // namespace

Object* BuildHomeUI(Object* parent, int sortOrder) {
    // Has to stay ahead of the widgets, which ask for icons by name ("gear", "calendar",
    // "hexagon").
    screen_icons::Register();
    // Dereferenced without a check, so a current world must exist before this is called.
    World& w = *World::Current();
    // Stays open until the function returns, so it also covers the assignments to HomeUI's fields,
    // which come after the component has been added.
    World::BuildScope scope(w);
    Object* canvas = ui::MakeCanvas(w, "HomeCanvas", sortOrder, {1080, 1920}, parent);
    canvas->Add<ui::CanvasGroup>();
    ui::Image* bg = ui::MakePanel(canvas, "Background", {0, 0}, {1, 1}, pal::Night);
    bg->gradient = true;
    bg->gradientBottom = pal::NightDeep;

    // Top bar: balances on the left, settings on the right.
    ui::Image* bar =
        ui::MakePanel(canvas, "TopBar", {0, 1}, {1, 1}, pal::NightDeep.WithAlpha(0.6f), {0, 170}, {0, -85});
    // Both counters are anchored to the bar's left edge. Their offsets are 245 apart and each is
    // 220 wide, which leaves a gap of 25; a wider counter needs a new offset for its neighbour.
    screen_kit::Counter(&bar->object(), "Coins", Constants::Item::COIN, {140, 0}, 220, {0, 0.5f});
    screen_kit::Counter(&bar->object(), "Hammers", Constants::Item::DECOR_MATERIAL, {385, 0}, 220, {0, 0.5f});
    MakeEnergyBar(&bar->object(), {160, 0});
    ui::Button* settings =
        screen_kit::IconButton(&bar->object(), "SettingButton", "gear", 120, {0, 0}, pal::Slate);
    // Moves the button's anchor to the right edge first, since the position set next is measured
    // from the anchor: -100 then means 100 units in from the right on any canvas width.
    settings->Get<ui::RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    settings->Get<ui::RectTransform>()->SetAnchoredPosition({-100, 0});

    HexCluster(canvas);
    ui::Text* levelText = screen_kit::Label(canvas, "LevelText", "", 110, pal::Cream, {900, 160}, {0, 0},
                                            {0.5f, 0.5f}, {0.5f, 0.5f});
    levelText->effect = ui::TextEffect::Shadow;
    levelText->effectDistance = {4, -4};

    ui::Button* play =
        screen_kit::TextButton(canvas, "PlayButton", "Play", {600, 190}, {0, -330}, pal::Green);
    play->object().Add<AnimatedButton>();

    // Feature buttons down the left side; hidden until their level.
    ui::Button* daily = screen_kit::IconButton(canvas, "DailyRewardButton", "calendar", 150, {-400, 420},
                                               pal::Orange, "Daily");
    ui::Button* weekly =
        screen_kit::IconButton(canvas, "WeeklyTaskButton", "quests", 150, {-400, 180}, pal::Blue, "Quests");
    MakeReddot(&daily->object(), "DailyTask");
    MakeReddot(&weekly->object(), "Weekly");
    // Hidden until HomeUI::ShowButton has compared the player's level with the config, so a
    // feature that is still closed does not appear beforehand.
    daily->object().SetActive(false);
    weekly->object().SetActive(false);
    // The maker's own icon ad, across from the feature buttons: hidden until the backend has given
    // an icon and its picture is on disk (it asks once, after its delay).
    PliqAdsIcon::Build(canvas, {0.5f, 0.5f}, {400, 180}, 150);

    ui::RectTransform* cover = ui::MakeRect(canvas, "BeginCover", {0, 0}, {1, 1});

    // Developer controls, present only with --dev.
    ui::Image* dev = ui::MakePanel(canvas, "DevControls", {0, 0}, {1, 0}, pal::NightDeep.WithAlpha(0.85f),
                                   {-40, 220}, {0, 150});
    dev->shape = ui::ImageShape::RoundedRect;
    dev->cornerRadius = 30;
    // The panel is built in every run; HomeUI::Setup switches this root on or off from the dev
    // option, which hides all the controls parented to it at once.
    Object* devRoot = &dev->object();
    // The x offsets in this row are centres on a panel 1040 wide, so -520 to 520. The row runs
    // from -475 (this button, -420 less half of 110) to 510 (the coin button, 420 plus half of
    // 180), so there is little room left to widen anything.
    ui::Button* down = screen_kit::TextButton(devRoot, "FieldDown", "-1", {110, 100}, {-420, 40}, pal::Slate);
    ui::Image* fieldBox = ui::MakeImage(devRoot, "Field", {170, 100}, {-285, 40}, pal::Cream);
    fieldBox->shape = ui::ImageShape::RoundedRect;
    fieldBox->cornerRadius = 20;
    // The "1" is replaced with the current level in HomeUI::Setup. Afterwards this text is itself
    // the stored number that the step and jump buttons read.
    ui::Text* field = screen_kit::Label(&fieldBox->object(), "Value", "1", 52, pal::Ink, {160, 90});
    ui::Button* up = screen_kit::TextButton(devRoot, "FieldUp", "+1", {110, 100}, {-150, 40}, pal::Slate);
    ui::Button* upTen =
        screen_kit::TextButton(devRoot, "FieldUpTen", "+10", {120, 100}, {-20, 40}, pal::Slate);
    ui::Button* skip =
        screen_kit::TextButton(devRoot, "LevelSkip", "Go to level", {250, 100}, {185, 40}, pal::Purple);
    ui::Button* coins =
        screen_kit::TextButton(devRoot, "Add1000Coin", "+1000", {180, 100}, {420, 40}, pal::Purple);
    screen_kit::Label(devRoot, "Caption", "developer", 30, pal::Muted, {400, 40}, {0, -60});

    // HomeUI checks most of these pointers for null and skips what is absent, so a forgotten
    // assignment shows up as a control that does nothing rather than as a crash.
    auto* home = canvas->Add<HomeUI>();
    home->levelText = levelText;
    home->beginCover = cover;
    home->field = field;
    home->dailyReward = daily;
    home->weeklyTask = weekly;
    home->playButton = play;
    home->settingButton = settings;
    home->devControls = devRoot;
    screen_kit::OnClick(play, home, &HomeUI::Play);
    screen_kit::OnClick(daily, home, &HomeUI::DailyRewardShow);
    screen_kit::OnClick(weekly, home, &HomeUI::ShowWeeklyTask);
    screen_kit::OnClick(settings, home, &HomeUI::Setting);
    screen_kit::OnClick(down, home, &HomeUI::FieldDown);
    screen_kit::OnClick(up, home, &HomeUI::FieldUp);
    screen_kit::OnClick(upTen, home, &HomeUI::FieldUpTen);
    screen_kit::OnClick(skip, home, &HomeUI::LevelSkip);
    screen_kit::OnClick(coins, home, &HomeUI::Add1000Coin);
    return canvas;
}
