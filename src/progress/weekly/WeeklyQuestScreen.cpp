// Templates of the weekly-quest popup, its rows and its information panel.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/weekly/WeeklyQuestInfoPanel.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "progress/weekly/WeeklyQuestUI.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// Seven rows must fit the 1040 high list built in BuildWeeklyQuestUI. Row 0 is centred at 455, so
// its top edge is 455 + 65 = 520, exactly half the list. Row 6 is centred at 455 - 6 * 145 = -415
// and ends at -480, which leaves 40 spare below it.
constexpr Vec2 kRow = {900, 130};
constexpr float kFirstRowY = 455;  // in the task list, whose centre is 0
// The row height of 130 plus a gap of 15, so a taller kRow needs a larger step or the rows touch.
constexpr float kRowStep = 145;
constexpr float kBarWidth = 760;
const Color kTrack = Color::FromRGBA8(0xE6D6B8FF);
const Color kEdge = Color::FromRGBA8(0xE2C48EFF);

// The radius callers pass is usually half the height (15 for a bar 30 high, 22 for one 44 high),
// which gives fully round ends; the plates use smaller corners.
ui::Image* Rounded(Object* parent, const std::string& name, Vec2 size, Vec2 at, Color color, float radius) {
    ui::Image* img = ui::MakeImage(parent, name, size, at, color);
    img->shape = ui::ImageShape::RoundedRect;
    img->cornerRadius = radius;
    return img;
}

// Builds one task row with empty texts and hands its parts to a WeeklyQuestElementUI, which is
// what fills them in. The row itself knows no task: index only sets the object's name and its
// height in the list.
WeeklyQuestElementUI* Row(Object* parent, int index, Object* flightLayer) {
    World::BuildScope scope;
    ui::Image* plate =
        Rounded(parent, "Task" + std::to_string(index), kRow,
                {0, kFirstRowY - kRowStep * static_cast<float>(index)}, Color::FromRGBA8(0xFFF4DCFF), 30);
    plate->outline = true;
    plate->outlineColor = kEdge;
    plate->outlineWidth = 4;
    Object* row = &plate->object();
    // The tile spans x -433 to -337 in a row whose left edge is -450, so it keeps the same margin
    // of 17 at the left as above and below (130 - 96 = 34).
    ui::Image* iconBack = Rounded(row, "IconBack", {96, 96}, {-385, 0}, pal::NightDeep, 24);
    iconBack->raycastTarget = false;
    ui::Image* icon = screen_kit::Icon(&iconBack->object(), "Icon", "", 78, {0, 0});
    ui::Text* text = screen_kit::Label(row, "Text", "", 36, pal::Ink, {560, 50}, {-40, 24});
    text->alignment = TextAnchor::MiddleLeft;
    // The bar is 430 wide around -105 and the text above it 560 wide around -40, so both start at
    // x = -320. Changing one width means moving its centre to keep them aligned.
    ui::Image* track = Rounded(row, "BarTrack", {430, 30}, {-105, -28}, kTrack, 15);
    track->raycastTarget = false;
    ui::Image* fill = Rounded(&track->object(), "Bar", {430, 30}, {0, 0}, pal::Orange, 15);
    // The fill is a child of the track and stretched over it, so the track's rect decides the size
    // of both.
    fill->Get<ui::RectTransform>()->Stretch();
    fill->raycastTarget = false;
    ui::Text* progress = screen_kit::Label(row, "Progress", "", 30, pal::Muted, {160, 40}, {205, -28});
    ui::Image* star = screen_kit::Icon(row, "Star", "star", 62, {330, 8}, Color::FromRGBA8(0xFFC21AFF));
    ui::Text* stars = screen_kit::Label(row, "Stars", "", 34, pal::Ink, {90, 40}, {390, 8});
    ui::Text* done = screen_kit::Label(row, "Done", "Done", 28, pal::Green, {120, 36}, {360, -36});

    auto* element = row->Add<WeeklyQuestElementUI>();
    element->plate = plate;
    element->icon = icon;
    element->text = text;
    element->bar = fill;
    element->progressText = progress;
    element->starIcon = star;
    element->starText = stars;
    element->doneMark = &done->object();
    // The layer is the popup's content rather than the row, so whatever the element places there
    // is not a child of its own row.
    element->flightLayer = flightLayer;
    // A new row starts without its done mark; the element holds the object in doneMark to switch
    // it on.
    done->object().SetActive(false);
    return element;
}

// Builds one chest around a holder, then stores its button, glow and claimed badge in the popup's
// arrays under the same index. The index must be 0 to 2, since it also selects the name, the icon
// and the threshold. Glow and badge start hidden.
void Chest(Object* parent, WeeklyQuestUI* popup, int chest, Vec2 at) {
    static const char* const kNames[3] = {"Bronze", "Silver", "Gold"};
    Object* holder = &ui::MakeRect(parent, std::string(kNames[chest]) + "Chest", {0.5f, 0.5f}, {0.5f, 0.5f},
                                   {150, 150}, at)
                          ->object();
    ui::Image* glow = ui::MakeImage(holder, "Glow", {190, 190}, {0, 0}, Color::FromRGBA8(0xFFE27A99));
    glow->shape = ui::ImageShape::Circle;
    glow->raycastTarget = false;
    // The button is fully transparent and has no caption, so the player sees only the icon while
    // the whole 150 by 150 square is the button's area.
    ui::Button* button = ui::MakeButton(holder, "Button", {150, 150}, {0, 0}, Color(1, 1, 1, 0), "");
    // The icon key uses the reward screen's chest type, not the index: chest 0 gives "chest_1" and
    // chest 2 gives "chest_3".
    screen_kit::Icon(&button->object(), "Icon",
                     "chest_" + std::to_string(WeeklyQuestSystem::ChestTypes[chest]), 140, {0, 0});
    ui::Image* claimed = ui::MakeImage(holder, "Claimed", {84, 84}, {44, -44}, pal::Green);
    claimed->shape = ui::ImageShape::Circle;
    // The badge overlaps the lower right of the button, so it must not be a raycast target or it
    // could take presses meant for the chest.
    claimed->raycastTarget = false;
    screen_kit::Label(&claimed->object(), "Tick", "OK", 30, pal::Cream, {84, 84});
    screen_kit::Label(holder, "Stars", std::to_string(WeeklyQuestSystem::Thresholds[chest]), 34, pal::Ink,
                      {120, 40}, {0, -100});
    glow->object().SetActive(false);
    claimed->object().SetActive(false);
    popup->chestButtons[static_cast<std::size_t>(chest)] = button;
    popup->chestGlow[static_cast<std::size_t>(chest)] = &glow->object();
    popup->chestClaimed[static_cast<std::size_t>(chest)] = &claimed->object();
    // The click handler holds a Ref and tests it on each press instead of capturing the raw popup
    // pointer, so a press that finds no popup does nothing.
    engine::Ref<WeeklyQuestUI> ref(popup);
    button->onClick.Add([ref, chest] {
        if (WeeklyQuestUI* ui = ref.get()) ui->OnClickChest(chest);
    });
}

// Both anchors are set to the same point, which pins the button to that spot of the content at its
// own size; the offset is then counted from there. For the info button, anchor {0, 1} with {30,
// -30} means 30 right of and 30 below the top left corner.
ui::Button* CornerButton(Object* content, const std::string& name, const std::string& icon, Color color,
                         Vec2 anchor, Vec2 offset) {
    ui::Button* b = screen_kit::IconButton(content, name, icon, 110, {0, 0}, color);
    b->Get<ui::RectTransform>()->SetAnchors(anchor, anchor);
    b->Get<ui::RectTransform>()->SetAnchoredPosition(offset);
    return b;
}

}  // namespace

Object* BuildWeeklyQuestUI(Object* parent, int sortOrder) {
    // Both icon sets are registered before anything below asks for an icon by key, such as "star"
    // or "chest_1".
    screen_icons::Register();
    game_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "WeeklyQuestUI", sortOrder, "Weekly Quests");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.04f, 0.08f}, {0.96f, 0.92f});
    screen_kit::RibbonTitle(f.content);
    auto* popup = f.root->Add<WeeklyQuestUI>();

    ui::Button* close = screen_kit::CloseButton(f.content);
    screen_kit::OnClick(close, popup, &WeeklyQuestUI::Close);
    popup->closeControl = close;
    popup->closeButton = close;  // what the back key presses
    ui::Button* info = CornerButton(f.content, "InfoButton", "", pal::Blue, {0, 1}, {30, -30});
    screen_kit::Label(&info->object(), "Label", "i", 64, pal::Cream, {110, 110});
    screen_kit::OnClick(info, popup, &WeeklyQuestUI::OnClickInfo);
    popup->infoButton = info;
    // The panel is made only when the popup calls this, with a sort order one above the popup's
    // own so that it lies on top: 11 for a popup at 10. The order is captured by value because the
    // call comes after this function has returned.
    popup->infoTemplate = [sortOrder](Object* p) { return BuildWeeklyQuestInfoPanel(p, sortOrder + 1); };

    screen_kit::Label(f.content, "NewTasksIn", "New tasks in", 36, pal::Muted, {400, 50}, {-110, 655});
    popup->countdownText = screen_kit::Label(f.content, "Countdown", "", 44, pal::Ink, {260, 56}, {150, 655});

    // The star bar with the chests standing on it at 30, 60 and 100 of 100.
    Object* bar =
        &ui::MakeRect(f.content, "StarBar", {0.5f, 0.5f}, {0.5f, 0.5f}, {kBarWidth, 44}, {40, 372})->object();
    ui::Image* track = Rounded(bar, "Track", {kBarWidth, 44}, {0, 0}, kTrack, 22);
    track->Get<ui::RectTransform>()->Stretch();
    track->raycastTarget = false;
    ui::Image* fill = Rounded(bar, "Fill", {kBarWidth, 44}, {0, 0}, Color::FromRGBA8(0xFFC21AFF), 22);
    fill->Get<ui::RectTransform>()->Stretch();
    fill->raycastTarget = false;
    popup->starBar = fill;
    screen_kit::Icon(bar, "Star", "star", 96, {-kBarWidth * 0.5f - 60, 0}, Color::FromRGBA8(0xFFC21AFF));
    popup->starText = screen_kit::Label(bar, "Stars", "0/100", 34, pal::Ink, {200, 44}, {0, 0});
    // The threshold is cast to float first, since an integer division by MaxStars would give 0 for
    // both 30 and 60. Measured from the bar's centre, 30 stars land at (0.3 - 0.5) * 760 = -152
    // and 60 at 76. 100 would land on the end at 380, so it is held at 310, where the 150 wide
    // chest reaches only 5 past the bar.
    for (int c = 0; c < 3; ++c) {
        float x =
            (static_cast<float>(WeeklyQuestSystem::Thresholds[c]) / WeeklyQuestSystem::MaxStars - 0.5f) *
            kBarWidth;
        Chest(bar, popup, c, {std::min(x, kBarWidth * 0.5f - 70), 140});
    }

    // Centred at -215, the list has its top edge at 305, which is 45 below the star bar's lower
    // edge at 350.
    ui::RectTransform* list =
        ui::MakeRect(f.content, "Tasks", {0.5f, 0.5f}, {0.5f, 0.5f}, {kRow.x, 1040}, {0, -215});
    popup->rowList = &list->object();
    Object* flightLayer = f.content;
    // The template runs after this function has returned, so it copies the layer pointer; the
    // content object must still exist whenever the popup asks for a row.
    popup->rowTemplate = [flightLayer](Object* p, int index) { return Row(p, index, flightLayer); };
    return f.root;
}
