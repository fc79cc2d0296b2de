// The daily-rewards popup's template: the track as tiles, four to a line, and the packs as rows.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/daily/DailyRewardUI.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// Four tiles of 215 with three gaps of 18 take 914 units, which fits the 960-wide track built
// below; change these sizes together.
constexpr int kTilesPerLine = 4;
constexpr Vec2 kTile = {215, 300};
constexpr Vec2 kPackRow = {880, 140};

// A button that only tells the row's state: it takes no press.
ui::Button* StateButton(Object* parent, const std::string& name, const std::string& label, Vec2 size, Vec2 at,
                        Color color) {
    ui::Button* b = screen_kit::TextButton(parent, name, label, size, at, color);
    // The row's state decides which button shows, so this one must not react. The white
    // disabledTint keeps the given colour from being changed by the disabled look.
    b->interactable = false;
    b->disabledTint = Color::White();  // the colour says it already
    return b;
}

// The claim button of a track tile: a video badge and "Claim".
ui::Button* VideoClaimButton(Object* parent, Vec2 size, Vec2 at) {
    ui::Button* b = screen_kit::TextButton(parent, "ClaimButton", "Claim", size, at, pal::Green);
    // Moves the text right to make room for the video badge on the left. For a 190 by 74 button
    // the badge is about 46 units in size and sits about 61 left of the centre.
    if (auto* label = b->object().Find("Label")) label->SetLocalPosition({22, 0, 0});
    screen_kit::Icon(&b->object(), "Video", "video", size.y * 0.62f, {-size.x * 0.32f, 0}, pal::Cream);
    return b;
}

Vec2 TilePosition(int index) {
    int line = index / kTilesPerLine;
    int col = index % kTilesPerLine;
    return {(static_cast<float>(col) - (kTilesPerLine - 1) * 0.5f) * (kTile.x + 18), 165.0f - line * 330.0f};
}

DailyRewardElementUI* TrackTile(Object* parent, int index, DailyRewardUI* owner) {
    World::BuildScope scope;
    ui::Image* plate =
        ui::MakeImage(parent, "Reward" + std::to_string(index), kTile, TilePosition(index), Color::White());
    plate->shape = ui::ImageShape::RoundedRect;
    plate->cornerRadius = 30;
    plate->gradient = true;
    plate->color = Color::FromRGBA8(0xFFF4DCFF);
    plate->gradientBottom = Color::FromRGBA8(0xF6DFB4FF);
    plate->outline = true;
    plate->outlineColor = Color::FromRGBA8(0xE2C48EFF);
    plate->outlineWidth = 4;
    Object* tile = &plate->object();
    // Players see positions counted from 1, while row->index stays zero-based.
    ui::Text* number =
        screen_kit::Label(tile, "Number", std::to_string(index + 1), 32, pal::Muted, {190, 40}, {0, 120});
    number->bold = true;
    ui::Image* icon = screen_kit::Icon(tile, "Icon", "", 104, {0, 45});
    ui::Text* amount = screen_kit::Label(tile, "Amount", "", 46, pal::Ink, {200, 56}, {0, -30});
    ui::Text* countdown = screen_kit::Label(tile, "Countdown", "", 28, pal::Muted, {200, 36}, {0, -72});
    countdown->bold = false;

    auto* row = tile->Add<DailyRewardElementUI>();
    row->index = index;
    row->icon = icon;
    row->amount = amount;
    row->countdown = countdown;
    // The three buttons share one place and size; SetState leaves only the one for the current
    // state active, so they never overlap on screen.
    row->claimButton = VideoClaimButton(tile, {190, 74}, {0, -118});
    row->claimedButton = StateButton(tile, "ClaimedButton", "Claimed", {190, 74}, {0, -118}, pal::Slate);
    row->lockedButton =
        StateButton(tile, "LockedButton", "", {190, 74}, {0, -118}, Color::FromRGBA8(0xC9BBA3FF));
    screen_kit::Icon(&row->lockedButton->object(), "Lock", "lock", 52, {0, 0});
    screen_kit::OnClick(row->claimButton, owner, &DailyRewardUI::ClaimReward);
    // Called after the buttons are assigned, because SetState skips null pointers and would leave
    // all three showing.
    row->SetState(DailyRewardElementUI::RewardState::NotAvailable);
    return row;
}

DailyRewardElementUI* PackRow(Object* parent, int index, DailyRewardUI* owner) {
    World::BuildScope scope;
    // Rows are 160 apart, the height of 140 plus a gap of 20: index 0 sits at y = 80 and index 1
    // at y = -80.
    ui::Image* plate = ui::MakeImage(parent, "Pack" + std::to_string(index), kPackRow,
                                     {0, 80.0f - index * (kPackRow.y + 20)}, Color::FromRGBA8(0xFFF4DCFF));
    plate->shape = ui::ImageShape::RoundedRect;
    plate->cornerRadius = 34;
    plate->outline = true;
    plate->outlineColor = Color::FromRGBA8(0xE2C48EFF);
    plate->outlineWidth = 4;
    Object* rowObject = &plate->object();
    ui::Image* icon = screen_kit::Icon(rowObject, "Icon", "", 100, {-365, 0});
    ui::Text* amount = screen_kit::Label(rowObject, "Amount", "", 50, pal::Ink, {170, 70}, {-230, 0});
    ui::Text* name = screen_kit::Label(rowObject, "Name", "Free gift", 40, pal::Muted, {260, 60}, {-30, 0});
    name->bold = false;

    auto* row = rowObject->Add<DailyRewardElementUI>();
    row->index = index;
    row->isPack = true;
    row->icon = icon;
    row->amount = amount;
    row->claimButton =
        screen_kit::TextButton(rowObject, "ClaimButton", "Free", {250, 96}, {290, 0}, pal::Green);
    row->claimedButton = StateButton(rowObject, "ClaimedButton", "Claimed", {250, 96}, {290, 0}, pal::Slate);
    row->lockedButton =
        StateButton(rowObject, "LockedButton", "", {250, 96}, {290, 0}, Color::FromRGBA8(0xC9BBA3FF));
    // A pack has no countdown text of its own: the time is written on the locked button, whose
    // label was created empty for it. If the label is not found, the countdown stays null and the
    // row works without one.
    if (auto* label = row->lockedButton->object().Find("Label")) row->countdown = label->Get<ui::Text>();
    if (row->countdown) row->countdown->color = pal::Ink;
    // The click handler needs the index, and it holds a Ref so that a press after the popup is
    // gone does nothing. The index passed is the row's position in the list, not a packID.
    engine::Ref<DailyRewardUI> ref(owner);
    row->claimButton->onClick.Add([ref, index] {
        if (DailyRewardUI* ui = ref.get()) ui->ClaimPackReward(index);
    });
    row->SetState(DailyRewardElementUI::RewardState::NotAvailable);
    return row;
}

}  // namespace

// Builds the fixed parts of the popup, then hands it the two containers and a function that makes
// rows, so no row exists yet when this returns.
Object* BuildDailyRewardUI(Object* parent, int sortOrder) {
    screen_icons::Register();
    game_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "DailyRewardUI", sortOrder, "Daily Rewards");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.04f, 0.12f}, {0.96f, 0.88f});
    screen_kit::RibbonTitle(f.content);

    ui::Button* close = screen_kit::CloseButton(f.content);

    screen_kit::Label(f.content, "TrackCaption", "Watch a video for each reward", 42, pal::Ink, {900, 60},
                      {0, 560});
    // The track spans y from -130 to 530 and ends right at the lower edge of its caption, which is
    // centred on 560 and 60 high. The first pack row starts 30 units below the second caption.
    ui::RectTransform* track =
        ui::MakeRect(f.content, "Track", {0.5f, 0.5f}, {0.5f, 0.5f}, {960, 660}, {0, 200});
    screen_kit::Label(f.content, "PackCaption", "Free gifts", 42, pal::Ink, {900, 60}, {0, -200});
    ui::RectTransform* packs =
        ui::MakeRect(f.content, "Packs", {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 480}, {0, -410});

    auto* popup = f.root->Add<DailyRewardUI>();
    popup->trackList = &track->object();
    popup->packList = &packs->object();
    popup->closeButton = close;
    // Captures nothing, so the popup can keep it for as long as it needs; TrackTile and PackRow
    // stay private to this code.
    popup->rowTemplate = [](Object* p, int index, bool isPack, DailyRewardUI* owner) {
        return isPack ? PackRow(p, index, owner) : TrackTile(p, index, owner);
    };
    // Hide is virtual, so a press through the Popup pointer still reaches an override.
    screen_kit::OnClick(close, static_cast<Popup*>(popup), &Popup::Hide);
    return f.root;
}
