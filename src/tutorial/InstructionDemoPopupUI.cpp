/*
 * Builds and runs the popup that introduces a closed cell. ShowInstructionDemoPopup creates the
 * widgets, attaches a looping demo for wood or ice, then calls Setup and Show. Show and Hide
 * switch the game's playing flag around the popup's life, and Hide hands control to the stored
 * close task.
 */
#include "tutorial/InstructionDemoPopupUI.h"

#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/board/GameController.h"
#include "shell/ScreenTemplate.h"
#include "shell/UIController.h"
#include "tutorial/DemoTutAnimIce.h"
#include "tutorial/DemoTutAnimWood.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"

namespace {

constexpr int kSortOrder = 40;  // with the other popups, above the HUD

void SetPlaying(bool playing) {
    if (GameController* game = GameController::Instance()) game->isGamePlaying = playing;
}

// A stack of five pieces under a cover; returns the pieces and the cover.
void BuildDemoStack(engine::Object* parent, engine::Color cover, std::vector<engine::Object*>& pieces,
                    engine::Object*& coverObject) {
    using namespace engine;
    // Listed from the bottom piece up. The demos hide pieces from the back of the list, so the
    // single odd-coloured top piece goes first.
    const Color colors[] = {Color::FromRGBA8(0x2F80D0FF), Color::FromRGBA8(0x2F80D0FF),
                            Color::FromRGBA8(0xF2D230FF), Color::FromRGBA8(0xF2D230FF),
                            Color::FromRGBA8(0xE2562BFF)};
    // Centres run from y = -60 to y = 60 in steps of 30; with pieces 26 high that leaves a gap of
    // 4 between them.
    for (int i = 0; i < 5; ++i)
        pieces.push_back(&ui::MakeImage(parent, "Piece" + std::to_string(i), {150, 26},
                                        {0, -60.0f + 30.0f * static_cast<float>(i)}, colors[i])
                              ->object());
    // The stack is 150 wide and spans y = -73 to 73, so a 190 square centred on it reaches past
    // every edge.
    coverObject = &ui::MakeImage(parent, "Cover", {190, 190}, {0, 0}, cover)->object();
}

// Colour, wood and ice locks share one icon, so the tint is what tells them apart.
engine::Color IconTint(ElementInfoType type) {
    switch (type) {
        case ElementInfoType::AdLock:
            return screen_kit::palette::Blue;
        case ElementInfoType::PointLock:
            return screen_kit::palette::Orange;
        case ElementInfoType::ColorLock:
            return screen_kit::palette::Purple;
        case ElementInfoType::WoodLock:
            return engine::Color::FromRGBA8(0x9A6A3AFF);
        case ElementInfoType::IceLock:
            return engine::Color::FromRGBA8(0x5AB4E6FF);
    }
    return screen_kit::palette::Ink;
}

}  // namespace

// Keeps its own copy of the info, and skips any widget that has not been wired up.
void InstructionDemoPopupUI::Setup(const ElementInfo& value) {
    info = value;
    if (title) title->text = info.eName;
    if (description) description->text = info.description;
    if (icon) {
        icon->icon = ElementInfo::IconOf(info.type);
        icon->color = IconTint(info.type);
    }
}

void InstructionDemoPopupUI::Show() {
    Popup::Show();
    SetPlaying(false);
}

void InstructionDemoPopupUI::Hide() {
    // A second press during the fade stops here, so play is not resumed twice and the task is not
    // run again.
    if (IsHiding()) return;
    Popup::Hide();
    SetPlaying(true);
    // The task is taken out and the member cleared before the call, so it runs once and a new
    // `_taskClose` set from inside it is not wiped.
    auto task = std::move(_taskClose);
    _taskClose = nullptr;
    // Runs after play has resumed, so a task that stops play again has the last word.
    if (task) task();
}

// `_taskClose` is not set here; a caller that wants one sets it on the returned popup.
InstructionDemoPopupUI* ShowInstructionDemoPopup(const ElementInfo& info) {
    using namespace engine;
    namespace pal = screen_kit::palette;
    UIController* ui = UIController::Instance();
    if (!ui) return nullptr;
    screen_icons::Register();
    InstructionDemoPopupUI* popup = nullptr;
    {
        World::BuildScope scope;
        screens::Frame f = screens::BuildFrame(ui->Root(), "InstructionDemoPopupUI", kSortOrder, "NEW");
        f.content->Get<ui::RectTransform>()->SetAnchors({0.08f, 0.24f}, {0.92f, 0.76f});
        ui::Text* title = screen_kit::RibbonTitle(f.content);
        ui::Image* icon = screen_kit::Icon(f.content, "Icon", ElementInfo::IconOf(info.type), 110, {0, 170});
        Object* demo =
            &ui::MakeRect(f.content, "Demo", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200}, {0, 20})->object();
        if (info.type == ElementInfoType::WoodLock) {
            auto* anim = demo->Add<DemoTutAnimWood>();
            BuildDemoStack(demo, Color::FromRGBA8(0x9A6A3ACC), anim->pieces, anim->cover);
            for (int i = 0; i < 2; ++i)
                anim->flung.push_back(&ui::MakeImage(demo, "Splinter" + std::to_string(i), {40, 16}, {0, 0},
                                                     Color::FromRGBA8(0x7A4A22FF))
                                           ->object());
        } else if (info.type == ElementInfoType::IceLock) {
            auto* anim = demo->Add<DemoTutAnimIce>();
            BuildDemoStack(demo, Color::FromRGBA8(0xBFE8FFB0), anim->pieces, anim->cover);
        } else {
            // The other kinds have no animation, so their empty demo area is switched off.
            demo->SetActive(false);
        }
        // The text starts empty because Setup fills it from the info below.
        ui::Text* text = screen_kit::Label(f.content, "Description", "", 36, pal::Ink, {-100, 170}, {0, -170},
                                           {0, 0.5f}, {1, 0.5f});
        text->bold = false;
        text->bestFit = false;
        ui::Button* ok = screen_kit::TextButton(f.content, "OkButton", "OK", {300, 110}, {0, 0}, pal::Green);
        ok->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
        ok->Get<ui::RectTransform>()->SetAnchoredPosition({0, 90});
        ui::Button* close = screen_kit::IconButton(f.content, "CloseButton", "close", 80, {0, 0}, pal::Red);
        close->Get<ui::RectTransform>()->SetAnchors({1, 1}, {1, 1});
        close->Get<ui::RectTransform>()->SetAnchoredPosition({-30, -30});

        popup = f.root->Add<InstructionDemoPopupUI>();
        popup->title = title;
        popup->description = text;
        popup->icon = icon;
        popup->closeButton = close;  // the back key presses it
        // Hide is virtual, so the call through Popup still reaches this class's Hide, which
        // resumes play and runs the task. The cast only matches the object to the type of the
        // member pointer.
        screen_kit::OnClick(ok, static_cast<Popup*>(popup), &Popup::Hide);
        screen_kit::OnClick(close, static_cast<Popup*>(popup), &Popup::Hide);
    }
    popup->Setup(info);
    popup->Show();
    return popup;
}
