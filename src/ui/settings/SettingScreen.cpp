/*
 * Builds the settings popup's object tree and wires its buttons; the behaviour stays in the
 * components it attaches. The frame comes first, then the switch rows, the level buttons, the
 * support button and the texts at the bottom. The click handlers of the popup's own buttons are
 * bound last, because they need the components they call to exist. Each switch row is a button
 * whose image a SettingToggle redraws.
 */
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "puzzle/look/ColourSymbols.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenIcons.h"
#include "ui/kit/ScreenKit.h"
#include "ui/settings/SettingPopup.h"

using namespace engine;
namespace pal = screen_kit::palette;

namespace {

// Tells SwitchRow which one of the SettingToggle flags to set.
enum class Switch { Music, Sfx, Vibration, ColourSymbols };

// One row: icon, name, switch. The whole switch is the button.
void SwitchRow(Object* parent, const std::string& name, const std::string& icon, const std::string& label,
               float y, Switch which) {
    // The anchors span the panel's width at mid height, so the width of -120 means 120 units less
    // than the panel, and y counts up from the panel's centre.
    ui::RectTransform* row = ui::MakeRect(parent, name, {0, 0.5f}, {1, 0.5f}, {-120, 130}, {0, y});
    ui::Image* badge = screen_kit::Icon(&row->object(), "Icon", icon, 96, {0, 0}, pal::Slate);
    // Anchored to the row's left edge, so the icon stays 60 units from it whatever width the panel
    // gets.
    badge->Get<ui::RectTransform>()->SetAnchors({0, 0.5f}, {0, 0.5f});
    badge->Get<ui::RectTransform>()->SetAnchoredPosition({60, 0});
    ui::Text* text = screen_kit::Label(&row->object(), "Label", label, 54, pal::Ink, {400, 100}, {350, 0},
                                       {0, 0.5f}, {0, 0.5f});
    text->alignment = TextAnchor::MiddleLeft;
    ui::Button* button = ui::MakeButton(&row->object(), "Switch", {200, 110}, {0, 0}, Color::White(), "", 0);
    button->Get<ui::RectTransform>()->SetAnchors({1, 0.5f}, {1, 0.5f});
    button->Get<ui::RectTransform>()->SetAnchoredPosition({-110, 0});
    auto* img = button->Get<ui::Image>();
    // Matches the initial isOn of true, so the button already has a picture before the toggle
    // first shows its state.
    img->shape = ui::ImageShape::Icon;
    img->icon = "switch_on";
    auto* toggle = button->object().Add<SettingToggle>();
    toggle->image = img;
    toggle->onSprite = "switch_on";
    toggle->offSprite = "switch_off";
    // One comparison holds for a given row: with Switch::Sfx, sfx becomes true and the other three
    // flags stay false.
    toggle->music = which == Switch::Music;
    toggle->sfx = which == Switch::Sfx;
    toggle->vibration = which == Switch::Vibration;
    toggle->colourSymbols = which == Switch::ColourSymbols;
    // The handler is bound through the base class, but Toggle is virtual, so a tap runs
    // SettingToggle's override.
    screen_kit::OnClick(button, static_cast<CustomToggle*>(toggle), &CustomToggle::Toggle);
}

}  // namespace

Object* BuildSettingPopup(Object* parent, int sortOrder) {
    screen_icons::Register();
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "SettingPopup", sortOrder, "SETTINGS");
    f.content->Get<ui::RectTransform>()->SetAnchors({0.07f, 0.17f}, {0.93f, 0.83f});
    Object* panel = f.content;

    ui::Button* close = screen_kit::CloseButton(panel);

    ColourSymbols::RegisterIcons();
    // The rows step down by 120 units, from 470 to 110. One more at -10 would land on
    // LevelActions, which is centred at -60 and 150 high.
    SwitchRow(panel, "MusicRow", "music", "Music", 470, Switch::Music);
    SwitchRow(panel, "SoundRow", "sound", "Sound", 350, Switch::Sfx);
    SwitchRow(panel, "VibrationRow", "vibration", "Vibration", 230, Switch::Vibration);
    SwitchRow(panel, "SymbolsRow", "colour_symbols", "Colour symbols", 110, Switch::ColourSymbols);

    // Leaving the attempt: only during a level.
    ui::RectTransform* actions =
        ui::MakeRect(panel, "LevelActions", {0, 0.5f}, {1, 0.5f}, {0, 150}, {0, -60});
    // Both buttons hang under LevelActions, so showing or hiding that one object takes Restart and
    // Home together.
    ui::Button* restart = screen_kit::TextButton(&actions->object(), "RestartButton", "Restart", {360, 130},
                                                 {-200, 0}, pal::Orange);
    ui::Button* home =
        screen_kit::TextButton(&actions->object(), "HomeButton", "Home", {360, 130}, {200, 0}, pal::Blue);

    ui::Button* support =
        screen_kit::TextButton(panel, "SupportButton", "Support", {560, 130}, {0, -230}, pal::Green);
    screen_kit::Icon(&support->object(), "Icon", "mail", 80, {-200, 0}, pal::Cream);

    // Created empty; the text is left to the VersionText on the same object.
    ui::Text* version =
        screen_kit::Label(panel, "Version", "", 36, pal::Muted, {600, 50}, {0, 170}, {0.5f, 0}, {0.5f, 0});
    version->object().Add<VersionText>();
    ui::Text* id =
        screen_kit::Label(panel, "DeviceID", "", 36, pal::Muted, {600, 50}, {-40, 110}, {0.5f, 0}, {0.5f, 0});
    auto* deviceId = id->object().Add<DeviceIDText>();
    ui::Button* copy = screen_kit::IconButton(panel, "CopyButton", "copy", 80, {0, 0}, pal::Slate);
    copy->Get<ui::RectTransform>()->SetAnchors({0.5f, 0}, {0.5f, 0});
    copy->Get<ui::RectTransform>()->SetAnchoredPosition({250, 110});
    ui::Text* copied =
        screen_kit::Label(panel, "Copied", "", 36, pal::Green, {300, 50}, {250, 170}, {0.5f, 0}, {0.5f, 0});
    deviceId->copiedText = copied;

    // The component goes on the root, the object this function returns, so a caller can get the
    // SettingPopup from the result.
    auto* popup = f.root->Add<SettingPopup>();
    popup->levelActions = &actions->object();
    popup->closeButton = close;
    // Hide is virtual, so the close button runs SettingPopup's override although it is bound
    // through Popup.
    screen_kit::OnClick(close, static_cast<Popup*>(popup), &Popup::Hide);
    screen_kit::OnClick(restart, popup, &SettingPopup::Restart);
    screen_kit::OnClick(home, popup, &SettingPopup::BackToHome);
    screen_kit::OnClick(support, popup, &SettingPopup::OnClickSupport);
    screen_kit::OnClick(copy, deviceId, &DeviceIDText::CopyToClipboard);
    return f.root;
}
