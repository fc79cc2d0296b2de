// The HUD's template.
#include "ads/ButtonInteractiveText.h"
#include "engine/core/Object.h"
#include "engine/present/Animator.h"
#include "engine/present/StateMachine.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/boosters/BoosterControl.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HandBooster.h"
#include "puzzle/boosters/RerollBooster.h"
#include "shell/Constants.h"
#include "shell/ScreenTemplate.h"
#include "ui/hud/BoosterButton.h"
#include "ui/hud/BoosterInstructionTab.h"
#include "ui/hud/GameplayUI.h"
#include "ui/hud/PrePlayAnimation.h"
#include "ui/hud/TargetBoard.h"
#include "ui/kit/GameIcons.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"
#include "ui/widgets/ProgressSlider.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// Only targets other than the score take a slot here; the score has the bar instead. The board's
// reveal stops at the last slot, so a fourth such target would not be shown.
constexpr int kTargetSlots = 3;
// The intro gives a slot to the score as well, so it has one more than the board. Conditions past
// the fourth are left out.
constexpr int kIntroSlots = 4;

// Icons and texts start empty because TargetBoard fills them for each level; the pointers set here
// are how it reaches the parts.
TargetBoard* BuildTargetBoard(Object* header) {
    ui::RectTransform* boardRect =
        ui::MakeRect(header, "TargetBoard", {0.5f, 1}, {0.5f, 1}, {960, 200}, {0, -215});
    auto* board = boardRect->object().Add<TargetBoard>();
    for (int i = 0; i < kTargetSlots; ++i) {
        ui::Image* icon = screen_kit::Icon(&boardRect->object(), "Target" + std::to_string(i), "", 96,
                                           {-380.0f + 250.0f * i, 52});
        // The count is a child of its icon, so hiding or scaling the icon takes the count along.
        ui::Text* count =
            screen_kit::Label(&icon->object(), "Count", "", 52, pal::Cream, {140, 80}, {110, 0});
        count->alignment = TextAnchor::MiddleLeft;
        count->effect = ui::TextEffect::Shadow;
        board->targetIcon.push_back(icon);
        board->targetText.push_back(count);
    }
    ui::RectTransform* row =
        ui::MakeRect(&boardRect->object(), "ProgressRow", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 100}, {0, -48});
    ui::Image* star = screen_kit::Icon(&row->object(), "ProgressIcon",
                                       game_icons::TargetIcon(LevelTarget::Score), 96, {-250, 0});
    // The pivot is at the left end, so the bar grows rightwards from x = -180 when the reveal
    // tweens its width from 0 to BarWidth; a centred pivot would make it spread both ways.
    ui::RectTransform* bar =
        ui::MakeRect(&row->object(), "ProgressBar", {0.5f, 0.5f}, {0.5f, 0.5f},
                     {TargetBoard::BarWidth, TargetBoard::BarHeight}, {-180, 0}, {0, 0.5f});
    ui::Image* back = ui::MakePanel(&bar->object(), "Back", {0, 0}, {1, 1}, pal::NightDeep);
    back->shape = ui::ImageShape::RoundedRect;
    back->cornerRadius = 20;
    back->raycastTarget = false;
    ui::Image* fill = ui::MakePanel(&bar->object(), "Fill", {0, 0}, {1, 1}, pal::Orange);
    fill->shape = ui::ImageShape::RoundedRect;
    fill->cornerRadius = 20;
    fill->gradient = true;
    fill->gradientBottom = Color::FromRGBA8(0xE8573AFF);
    fill->fillAmount = 0;
    fill->raycastTarget = false;
    // A child of the row and not of the bar, so it can be switched on by itself once the bar has
    // grown. Its x is the middle of the full bar: -180 + 354 / 2 = -3.
    ui::Text* barText = screen_kit::Label(&row->object(), "ProgressText", "", 40, pal::Cream,
                                          {TargetBoard::BarWidth, 60}, {-3, 0});
    barText->effect = ui::TextEffect::Shadow;
    auto* slider = bar->object().Add<ProgressSlider>();
    slider->sliderControl = fill;
    slider->progressText = barText;
    slider->fill = &fill->object();
    slider->maxSliderValue = 1.0f;  // the bar has no frame over its end
    board->progressIcon = &star->object();
    board->progressBar = bar;
    board->progressBarText = barText;
    board->progress = slider;
    board->progressRow = &row->object();
    return board;
}

// Fades the intro in over its first eighth and out over its last fifth.
void PoseIntro(Animator& a) {
    auto* group = a.object().Get<ui::CanvasGroup>();
    if (!group) return;
    float t = Clamp01(a.NormalizedTime());
    // The intro state lasts 2.3 s, so the fade-in takes about 0.28 s and the fade-out 0.46 s. At t
    // = 0.06 alpha is 0.5, at 0.5 it is 1 and at 0.9 it is back to 0.5.
    group->alpha = t < 0.12f ? t / 0.12f : t > 0.8f ? (1 - t) / 0.2f : 1.0f;
}

// The whole intro sits under one CanvasGroup, so a single alpha fades band, title and icons
// together. PoseIntro looks the group up on the animator's own object, so both must stay on the
// same root.
PrePlayAnimation* BuildIntro(Object* content) {
    ui::RectTransform* root = ui::MakeRect(content, "PrePlay", {0, 0}, {1, 1});
    auto* group = root->object().Add<ui::CanvasGroup>();
    group->blocksRaycasts = false;
    group->interactable = false;
    ui::Image* band = ui::MakePanel(&root->object(), "Band", {0, 0.5f}, {1, 0.5f},
                                    pal::NightDeep.WithAlpha(0.88f), {0, 520}, {0, 80});
    band->raycastTarget = false;
    ui::Text* title =
        screen_kit::Label(&band->object(), "LevelText", "", 104, pal::Cream, {1000, 150}, {0, 140});
    title->effect = ui::TextEffect::Shadow;
    auto* intro = root->object().Add<PrePlayAnimation>();
    for (int i = 0; i < kIntroSlots; ++i) {
        float x = -360.0f + 240.0f * i;
        ui::Image* icon = screen_kit::Icon(&band->object(), "Icon" + std::to_string(i), "", 120, {x, -20});
        ui::Text* goal = screen_kit::Label(&icon->object(), "Goal", "", 56, pal::Cream, {220, 80}, {0, -110});
        intro->icon.push_back(icon);
        intro->targetText.push_back(goal);
    }
    auto* animator = root->object().Add<Animator>();
    // 2.5 - 0.2 = 2.3 s: an intro started along with the start sequence has ended and hidden
    // itself before StartSeconds are over. The name must be IntroState, since PrePlayAnimation
    // plays the state and recognises its end by that name.
    animator->AddState(PrePlayAnimation::IntroState, GameplayUI::StartSeconds - 0.2f);
    animator->visual = PoseIntro;
    intro->levelText = title;
    intro->preboard = group;
    intro->preAnimator = animator;
    return intro;
}

// The booster behind a slot, with its data from "Json/BoosterInfo"; a booster whose data cannot be
// read is not offered (its button hides itself).
template <typename B>
void AddBooster(Object& slot) {
    if (auto info = BoosterInfo::Load(B::Key)) slot.Add<B>()->info = std::move(*info);
}

// One booster slot: the booster's component goes on the slot object with its button; the slot's
// two children are the unlocked and locked looks the state machine switches between.
BoosterButton* BoosterSlot(Object* bar, const std::string& name, const std::string& icon, float x,
                           void (*addBooster)(Object&)) {
    ui::Button* slot = ui::MakeButton(bar, name, {190, 190}, {x, 10}, pal::Cream, "", 95);
    auto* face = slot->Get<ui::Image>();
    face->shape = ui::ImageShape::Circle;
    face->outline = true;
    face->outlineColor = Color::FromRGBA8(0xD9C39AFF);
    face->outlineWidth = 6;
    slot->object().Add<StateMachine>();

    ui::RectTransform* open = ui::MakeRect(&slot->object(), "Unlocked", {0, 0}, {1, 1});
    screen_kit::Icon(&open->object(), "Icon", icon, 130, {0, 8});
    ui::Image* pricePill = ui::MakeImage(&open->object(), "Price", {150, 56}, {0, -92}, pal::NightDeep);
    pricePill->shape = ui::ImageShape::RoundedRect;
    pricePill->cornerRadius = 28;
    pricePill->raycastTarget = false;
    screen_kit::Icon(&pricePill->object(), "Coin", Constants::Item::COIN, 44, {-44, 0});
    ui::Text* price =
        screen_kit::Label(&pricePill->object(), "Amount", "", 38, pal::Cream, {90, 50}, {22, 0});
    // A badge on the upper right rim: (68, 68) is about 96 units from the centre, next to the
    // disc's radius of 95. The count is its child, so switching the badge off hides both.
    ui::Image* having = ui::MakeImage(&open->object(), "Having", {64, 64}, {68, 68}, pal::Green);
    having->shape = ui::ImageShape::Circle;
    having->raycastTarget = false;
    ui::Text* count = screen_kit::Label(&having->object(), "Count", "", 38, pal::Cream, {60, 56});

    ui::RectTransform* locked = ui::MakeRect(&slot->object(), "Locked", {0, 0}, {1, 1});
    ui::Image* shade =
        ui::MakePanel(&locked->object(), "Shade", {0, 0}, {1, 1}, pal::NightDeep.WithAlpha(0.75f));
    shade->shape = ui::ImageShape::Circle;
    shade->raycastTarget = false;
    screen_kit::Icon(&locked->object(), "Lock", "lock", 90, {0, 22}, pal::Cream);
    ui::Text* level =
        screen_kit::Label(&locked->object(), "LevelUnlock", "", 36, pal::Cream, {180, 50}, {0, -50});
    // The hint gets a parent rect of its own, 40 units above the slot's top edge, so its own
    // position starts from zero there. Being under Locked, it can show only while the locked look
    // is on.
    ui::RectTransform* hintSpot =
        ui::MakeRect(&locked->object(), "HintSpot", {0.5f, 1}, {0.5f, 1}, {420, 60}, {0, 40});
    ui::Text* hint = screen_kit::Label(&hintSpot->object(), "Hint", "", 38, pal::Cream, {420, 60});
    hint->effect = ui::TextEffect::Shadow;
    auto* floating = hint->object().Add<ButtonInteractiveText>();

    // Added before BoosterButton, so the booster, when its data could be read, is already on the
    // slot object when the button component arrives.
    addBooster(slot->object());
    auto* button = slot->object().Add<BoosterButton>();
    button->boosterLevelUnlock = level;
    button->boosterPrice = price;
    button->havingBoosterText = &having->object();
    button->havingCount = count;
    button->onClickBtn = slot;
    button->lockedBoosterText = &level->object();
    button->buttonInteractiveText = floating;
    return button;
}

// Reshapes a standard screen frame into the strip that shows a booster's icon, name and
// instruction. The backdrop, the panel and the group all leave the pointer alone, so presses can
// reach what lies beneath.
BoosterInstructionTab* BuildInstructionTab(Object* hudRoot, int sortOrder) {
    screens::Frame f = screens::BuildFrame(hudRoot, "BoosterInstructionTab", sortOrder, "", false);
    if (auto* backdrop = f.backdrop->Get<ui::Image>()) backdrop->raycastTarget = false;
    auto* panelRect = f.content->Get<ui::RectTransform>();
    // Both anchors are the same point on the bottom edge, so sizeDelta is the panel's plain size
    // and not a difference from its parent's.
    panelRect->SetAnchors({0.5f, 0}, {0.5f, 0});
    panelRect->sizeDelta = {960, 300};
    panelRect->SetAnchoredPosition({0, 300});
    if (auto* panel = f.content->Get<ui::Image>()) panel->raycastTarget = false;
    if (Object* title = f.content->Find("Title")) title->SetActive(false);
    ui::Image* icon = screen_kit::Icon(f.content, "Icon", "", 170, {-330, 0});
    ui::Text* header = screen_kit::Label(f.content, "Header", "", 60, pal::Ink, {600, 80}, {110, 70});
    header->alignment = TextAnchor::MiddleLeft;
    ui::Text* instruction =
        screen_kit::Label(f.content, "Instruction", "", 40, pal::Muted, {600, 140}, {110, -40});
    instruction->alignment = TextAnchor::MiddleLeft;
    instruction->bold = false;
    // The frame's root has to carry a CanvasGroup. It starts at alpha 0, so the tab is still
    // invisible when it is first activated.
    auto* group = f.root->Get<ui::CanvasGroup>();
    group->alpha = 0;
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* tab = f.root->Add<BoosterInstructionTab>();
    tab->instructionText = instruction;
    tab->headerText = header;
    tab->icon = icon;
    // Put away until a booster first asks for it, as it is after each use. An inactive object's
    // components are created only when it first shows, so the group is wired here for that first Show.
    tab->canvasGroup = group;
    f.root->SetActive(false);
    return tab;
}

// Makes a new piece on each call: a translucent hexagon with a smaller solid one as its child. The
// outer object is returned, so moving, scaling or destroying it takes both along.
Object* FlyingPiece(Object* parent) {
    ui::Image* trail = ui::MakeImage(parent, "BreakPiece", {84, 84}, {}, Color(1, 1, 1, 0.45f));
    trail->shape = ui::ImageShape::Icon;
    trail->icon = "hexagon";
    trail->raycastTarget = false;
    ui::Image* piece = screen_kit::Icon(&trail->object(), "Piece", "hexagon", 64, {});
    piece->color = Color::White();
    return &trail->object();
}

}  // namespace

// Returns the root of the finished HUD. The parts are built first and GameplayUI is added last,
// because it is handed pointers to them; the icons are registered before anything that names them
// is built. The component keeps raw pointers, so the parts must live as long as it uses them.
Object* BuildGameplayUI(Object* parent, int sortOrder) {
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "GameplayUI", sortOrder, "", false);
    // The HUD covers the board: only its own controls take the pointer.
    if (auto* backdrop = f.backdrop->Get<ui::Image>()) backdrop->raycastTarget = false;
    // Content becomes a bare full-size parent: stretched over the frame, with the panel's colour,
    // gradient and outline off.
    f.content->Get<ui::RectTransform>()->Stretch();
    if (auto* panel = f.content->Get<ui::Image>()) {
        panel->color = Color(0, 0, 0, 0);
        panel->gradient = false;
        panel->outline = false;
        panel->raycastTarget = false;
    }
    if (Object* title = f.content->Find("Title")) title->SetActive(false);
    Object* content = f.content;

    // The header: level title, settings, targets.
    ui::RectTransform* header = ui::MakeRect(content, "Header", {0, 1}, {1, 1}, {0, 330}, {0, 0}, {0.5f, 1});
    ui::Image* plate = ui::MakePanel(&header->object(), "Plate", {0, 0}, {1, 1},
                                     pal::NightDeep.WithAlpha(0.82f), {-40, -20}, {0, 0});
    plate->shape = ui::ImageShape::RoundedRect;
    plate->cornerRadius = 40;
    plate->raycastTarget = false;
    ui::Text* title = screen_kit::Label(&header->object(), "LevelTitle", "", 60, pal::Cream, {600, 90},
                                        {0, -62}, {0.5f, 1}, {0.5f, 1});
    title->effect = ui::TextEffect::Shadow;
    ui::Button* settings =
        screen_kit::IconButton(&header->object(), "SettingButton", "gear", 100, {0, 0}, pal::Slate);
    // Anchored to the top right corner first, so that the position below counts from there: 95 in
    // and 70 down.
    settings->Get<ui::RectTransform>()->SetAnchors({1, 1}, {1, 1});
    settings->Get<ui::RectTransform>()->SetAnchoredPosition({-95, -70});
    TargetBoard* board = BuildTargetBoard(&header->object());

    // Developer: finish the level at once.
    ui::Button* next = screen_kit::TextButton(&header->object(), "DevNextLevel", "Next level", {230, 80},
                                              {0, 0}, pal::Purple);
    next->Get<ui::RectTransform>()->SetAnchors({0, 1}, {0, 1});
    next->Get<ui::RectTransform>()->SetAnchoredPosition({150, -70});

    // The booster bar along the bottom.
    ui::RectTransform* boosterBar =
        ui::MakeRect(content, "BoosterBar", {0.5f, 0}, {0.5f, 0}, {960, 220}, {0, GameplayUI::BoosterIn});
    ui::Image* shelf =
        ui::MakePanel(&boosterBar->object(), "Shelf", {0, 0}, {1, 1}, pal::NightDeep.WithAlpha(0.7f));
    shelf->shape = ui::ImageShape::RoundedRect;
    shelf->cornerRadius = 50;
    shelf->raycastTarget = false;
    auto* boosterControl = boosterBar->object().Add<BoosterControl>();
    // Centres 300 apart with 190-wide slots leave 110 between them, and the outer ones end at 395,
    // inside the 960-wide shelf's 480. Each Key names both the slot's icon and the data AddBooster
    // loads, so the pair must be changed together.
    boosterControl->boosterButtons = {
        BoosterSlot(&boosterBar->object(), "Hammer", HammerBooster::Key, -300, AddBooster<HammerBooster>),
        BoosterSlot(&boosterBar->object(), "Swap", HandBooster::Key, 0, AddBooster<HandBooster>),
        BoosterSlot(&boosterBar->object(), "Reroll", RerollBooster::Key, 300, AddBooster<RerollBooster>)};

    PrePlayAnimation* intro = BuildIntro(content);

    // One sort order above the HUD, so the strip draws over it.
    BoosterInstructionTab* tab = BuildInstructionTab(f.root, sortOrder + 1);

    auto* hud = f.root->Add<GameplayUI>();
    hud->boosterControl = boosterControl;
    hud->boosterInstructionTab = tab;
    hud->breakImage = FlyingPiece;
    hud->header = header;
    hud->settingButton = settings;
    hud->booster = boosterBar;
    hud->progressText = board->progressBarText;
    hud->levelIngame = title;
    hud->prePlayAnimation = intro;
    hud->targetBoard = board;
    hud->devControls = &next->object();
    // Bound last, since the handlers are methods of the hud component, which has to exist first.
    screen_kit::OnClick(settings, hud, &GameplayUI::ShowSettingInGame);
    screen_kit::OnClick(next, hud, &GameplayUI::NextLevel);
    return f.root;
}
