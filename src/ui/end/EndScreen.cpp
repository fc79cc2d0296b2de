// The end screen's template: the win and lose panels on one canvas.
#include "engine/core/Object.h"
#include "engine/present/Particles.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/Constants.h"
#include "shell/ScreenTemplate.h"
#include "ui/end/EndUI.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

const Color kRibbonTop = Color::FromRGBA8(0xFF8A5BFF);
const Color kRibbonBottom = Color::FromRGBA8(0xE8573AFF);

// A cream card with a title ribbon, inside its own canvas group.
ui::CanvasGroup* Card(Object* parent, const std::string& name, Vec2 size, ui::Text** title,
                      const std::string& text) {
    // Builds the card, hands its title text back through `title` and returns the canvas group that
    // EndUI uses to show or hide the whole card.
    ui::Image* card = ui::MakeImage(parent, name, size, {0, 40}, Color::FromRGBA8(0xFFFBF0FF));
    card->shape = ui::ImageShape::RoundedRect;
    card->cornerRadius = 44;
    card->gradient = true;
    card->gradientBottom = Color::FromRGBA8(0xF3E6CCFF);
    card->outline = true;
    card->outlineColor = Color::FromRGBA8(0xD9C39AFF);
    card->outlineWidth = 6;
    ui::Image* ribbon =
        ui::MakePanel(&card->object(), "Ribbon", {0.5f, 1}, {0.5f, 1}, kRibbonTop, {760, 130}, {0, -10});
    ribbon->shape = ui::ImageShape::RoundedRect;
    ribbon->cornerRadius = 65;
    ribbon->gradient = true;
    ribbon->gradientBottom = kRibbonBottom;
    // The ribbon is decoration, so it must not catch presses meant for something else.
    ribbon->raycastTarget = false;
    *title = screen_kit::Label(&ribbon->object(), "Title", text, 62, pal::Cream, {700, 110});
    (*title)->effect = ui::TextEffect::Shadow;
    (*title)->effectColor = Color(0.45f, 0.14f, 0.05f, 0.55f);
    // Cards start hidden, and all three values matter. The win and lose cards have the same size
    // and position, so a card that was merely transparent could still take the presses meant for
    // the other. EndUI::ShowGroup switches the same three together.
    auto* group = card->object().Add<ui::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    return group;
}

// An icon with a counted-up amount and a sparkle that plays when the count lands.
ui::Text* RewardCounter(Object* parent, const std::string& name, const std::string& icon, Vec2 at,
                        Color sparkle, Color tint = Color::White()) {
    // Returns the number, not the plate, because EndUI::AnimateText writes the count into that
    // text and scales the text's object.
    ui::Image* plate = ui::MakeImage(parent, name, {240, 260}, at, pal::Cream);
    plate->shape = ui::ImageShape::RoundedRect;
    plate->cornerRadius = 32;
    plate->outline = true;
    plate->outlineColor = Color::FromRGBA8(0xE6D3AEFF);
    plate->outlineWidth = 4;
    screen_kit::Icon(&plate->object(), "Icon", icon, 140, {0, 40}, tint);
    ui::Text* value = screen_kit::Label(&plate->object(), "Value", "0", 60, pal::Ink, {220, 80}, {0, -85});
    // The sparkle has to stay below the value text: AnimateText looks for the burst among the
    // children of the label it has just counted up. Hung on the plate instead, it would not be
    // found and would not play.
    ui::RectTransform* spot = ui::MakeRect(&value->object(), "Sparkle", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    auto* burst = spot->object().Add<ui::UIParticleBurst>();
    burst->settings.count = 14;
    burst->settings.speedMin = 150;
    burst->settings.speedMax = 320;
    burst->settings.sizeStart = 18;
    burst->settings.gravity = {0, -400, 0};
    burst->settings.colors = {sparkle, pal::Cream};
    return value;
}

}  // namespace

Object* BuildEndUI(Object* parent, int sortOrder) {
    // The icon set is registered before the cards below ask for icons by name.
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "EndUI", sortOrder, "");
    // The frame's content area is stretched and its panel made invisible, since the two cards
    // bring their own backgrounds. Gradient and outline have colours of their own, so they are
    // turned off besides the clear fill.
    f.content->Get<ui::RectTransform>()->Stretch();
    if (auto* panel = f.content->Get<ui::Image>()) {
        panel->color = Color(0, 0, 0, 0);
        panel->gradient = false;
        panel->outline = false;
    }
    // The frame's own title is hidden because each card has one on its ribbon.
    if (Object* title = f.content->Find("Title")) title->SetActive(false);
    Object* content = f.content;
    // The component is added before its widgets exist, so its pointers stay null until the
    // assignments near the end of this function.
    auto* end = f.root->Add<EndUI>();

    // --- win ---
    ui::Text* winTitle = nullptr;
    ui::CanvasGroup* win = Card(content, "WinPanel", {940, 1120}, &winTitle, "");
    // The win title is written when the level ends and varies in length, from LEVEL 1 COMPLETED to
    // a longer number or LEVEL CHALLENGE, so its size is fitted to the ribbon. The lose title is
    // fixed text.
    winTitle->bestFit = true;
    Object* winCard = &win->object();
    const Color gold = Color::FromRGBA8(0xF2C94CFF);
    screen_kit::Icon(winCard, "Star", "star", 220, {0, 330}, gold);
    screen_kit::Label(winCard, "Caption", "You earned", 50, pal::Muted, {700, 70}, {0, 180});
    // The three plates are 240 wide and stand 290 apart, which leaves a gap of 50 between
    // neighbours. A wider plate needs new positions here as well.
    ui::Text* pieces =
        RewardCounter(winCard, "Hammers", Constants::Item::DECOR_MATERIAL, {-290, 10}, pal::Orange);
    ui::Text* coins =
        RewardCounter(winCard, "Coins", Constants::Item::COIN, {0, 10}, Color::FromRGBA8(0xF2C94CFF));
    ui::Text* stars = RewardCounter(winCard, "Stars", "star", {290, 10}, pal::Orange, gold);
    // The button's own label is empty because its face is put together from an icon, a caption and
    // an amount. SetEndGameText fills the amount in when a level is won.
    ui::Button* x2 = screen_kit::TextButton(winCard, "X2Button", "", {620, 150}, {0, -250}, pal::Blue);
    screen_kit::Icon(&x2->object(), "Video", "video", 90, {-220, 0}, pal::Cream);
    ui::Text* x2Label =
        screen_kit::Label(&x2->object(), "Double", "Double it", 52, pal::Cream, {300, 80}, {-30, 0});
    x2Label->effect = ui::TextEffect::Shadow;
    ui::Text* x2Amount = screen_kit::Label(&x2->object(), "Amount", "", 48, pal::Cream, {180, 80}, {180, 0});
    x2Amount->effect = ui::TextEffect::Shadow;
    ui::Button* next =
        screen_kit::TextButton(winCard, "NextButton", "Next", {520, 150}, {0, -440}, pal::Green);

    // --- lose ---
    ui::Text* loseTitle = nullptr;
    // Same size and place as the win card; EndUI shows one of the two at a time.
    ui::CanvasGroup* lose = Card(content, "LosePanel", {940, 1120}, &loseTitle, "OUT OF SPACE");
    Object* loseCard = &lose->object();
    screen_kit::Label(loseCard, "Caption", "No free cell left. Still needed:", 46, pal::Ink, {820, 70},
                      {0, 380});
    ui::Image* need = ui::MakeImage(loseCard, "Need", {360, 200}, {0, 220}, pal::Cream);
    need->shape = ui::ImageShape::RoundedRect;
    need->cornerRadius = 32;
    // The score icon is a starting value. SetEndGameText replaces it with the icon of the goal
    // that was missed, and leaves it alone when no missed goal is reported.
    ui::Image* targetIcon = screen_kit::Icon(&need->object(), "TargetIcon",
                                             game_icons::TargetIcon(LevelTarget::Score), 130, {-90, 0});
    ui::Text* needText =
        screen_kit::Label(&need->object(), "NeedText", "0", 72, pal::Ink, {170, 110}, {80, 0});
    screen_kit::Label(loseCard, "Offer", "Make room and go on?", 44, pal::Muted, {820, 70}, {0, 70});
    // Each revive says how many stacks it clears: four for coins, two for a video.
    auto clears = [](Object* button, const char* what, Vec2 at) {
        ui::Text* line =
            screen_kit::Label(button, "Clears", what, 32, pal::Cream.WithAlpha(0.85f), {360, 44}, at);
        line->bold = false;
    };
    // The three lose buttons step down by 180 from -80 to -260 to -440. With buttons 150 high,
    // that leaves 30 between the two revives.
    ui::Button* coinRevive =
        screen_kit::TextButton(loseCard, "ReviveCoinButton", "", {620, 150}, {0, -80}, pal::Green);
    screen_kit::Icon(&coinRevive->object(), "Coin", Constants::Item::COIN, 90, {-220, 0});
    screen_kit::Label(&coinRevive->object(), "Revive", "Revive", 50, pal::Cream, {260, 70}, {-20, 18})
        ->effect = ui::TextEffect::Shadow;
    // This number is plain text and must match the BreakPlatRevive(4) call in the coin branch of
    // EndUI::Revive.
    clears(&coinRevive->object(), "Clears 4 stacks", {-20, -38});
    // Empty until SetEndGameText writes the price, which depends on how many revives were already
    // bought in this level.
    ui::Text* price =
        screen_kit::Label(&coinRevive->object(), "Price", "", 52, pal::Cream, {160, 80}, {210, 0});
    price->effect = ui::TextEffect::Shadow;
    ui::Button* videoRevive =
        screen_kit::TextButton(loseCard, "ReviveVideoButton", "", {620, 150}, {0, -260}, pal::Blue);
    screen_kit::Icon(&videoRevive->object(), "Video", "video", 90, {-220, 0}, pal::Cream);
    screen_kit::Label(&videoRevive->object(), "Revive", "Free revive", 50, pal::Cream, {360, 70}, {40, 18})
        ->effect = ui::TextEffect::Shadow;
    // Must match the BreakPlatRevive(2) call in the video branch of EndUI::Revive.
    clears(&videoRevive->object(), "Clears 2 stacks", {40, -38});
    ui::Button* giveUp =
        screen_kit::TextButton(loseCard, "GiveUpButton", "Give up", {420, 120}, {0, -440}, pal::Slate);

    // The confetti hangs on the content and not on the win card, because it starts half a second
    // before that card is shown, while the card's group still has alpha 0. It also stays clear of
    // the card's scale animation.
    ui::RectTransform* confettiSpot =
        ui::MakeRect(content, "Confetti", {0.5f, 1}, {0.5f, 1}, {10, 10}, {0, -120});
    auto* confetti = confettiSpot->object().Add<ui::UIParticleBurst>();
    confetti->settings.count = 90;
    confetti->settings.speedMin = 500;
    confetti->settings.speedMax = 1400;
    confetti->settings.lifetimeMin = 1.2f;
    confetti->settings.lifetimeMax = 2.2f;
    confetti->settings.sizeStart = 26;
    confetti->settings.sizeEnd = 14;
    confetti->settings.gravity = {0, -1100, 0};
    // The burst sits at the top edge and is aimed downwards, fanned out by the spread, with
    // gravity pulling the same way.
    confetti->settings.direction = {0, -1, 0};
    confetti->settings.spreadDegrees = 70;
    confetti->settings.colors = {pal::Red,  pal::Orange, pal::Green,
                                 pal::Blue, pal::Purple, Color::FromRGBA8(0xF2C94CFF)};

    // EndUI tests each of these pointers before use, so a forgotten assignment does not crash:
    // that part of the screen just stays blank or still.
    end->confetti = confetti;
    end->winGroup = win;
    end->lostGroup = lose;
    end->textLevelEndGame = winTitle;
    end->pieceGet = pieces;
    end->coinGet = coins;
    end->reviveCoinButton = coinRevive;
    // `pigGet` is the star counter, which counts up to EndUI::PigWinGame.
    end->pigGet = stars;
    end->needPieceText = needText;
    end->reviveCoinText = price;
    end->targetIconLose = targetIcon;
    end->x2MaterialTextInBtn = x2Amount;
    screen_kit::OnClick(next, end, &EndUI::NextLevel);
    screen_kit::OnClick(x2, end, &EndUI::NextLevelAdsCoin);
    // Revive takes an argument, so its two buttons use lambdas that choose coins (true) or video
    // (false). The reference yields null once the screen is destroyed, and the press then does
    // nothing.
    engine::Ref<EndUI> ref(end);
    coinRevive->onClick.Add([ref] {
        if (EndUI* e = ref.get()) e->Revive(true);
    });
    videoRevive->onClick.Add([ref] {
        if (EndUI* e = ref.get()) e->Revive(false);
    });
    screen_kit::OnClick(giveUp, end, &EndUI::GiveUp);
    return f.root;
}
