// The out-of-lives screen: the refill offers, the life-back notice with Play, and the close control.
#include "progress/energy/OutOfEnergyPopup.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/EnergyBarUI.h"
#include "shell/ScreenTemplate.h"
#include "ui/kit/ScreenKit.h"

namespace {

const engine::Color kInk = engine::Color::FromRGBA8(0x3B2F2FFF);
const engine::Color kCream = engine::Color::FromRGBA8(0xFDF6E3FF);
const engine::Color kGold = engine::Color::FromRGBA8(0xD9A21BFF);
const engine::Color kPurple = engine::Color::FromRGBA8(0x7A4FB5FF);

// Restyles the button's "Label" child and does nothing when the child or its text is absent.
void StyleLabel(engine::ui::Button* button, float size) {
    engine::Object* label = button->object().Find("Label");
    if (auto* text = label ? label->Get<engine::ui::Text>() : nullptr) {
        text->fontSize = size;
        text->bold = true;
        text->color = kCream;
    }
}

}  // namespace

// Builds both states of the popup at once: the two offers, visible from the start, and the Play
// button, hidden until OnFrame finds a life. The pointers stored on the popup are what OnFrame
// uses to switch between them.
engine::Object* BuildOutOfEnergyPopup(engine::Object* parent, int sortOrder) {
    using namespace engine;
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "OutOfEnergyPopup", sortOrder, "Out of lives");
    auto* popup = f.root->Add<OutOfEnergyPopup>();

    MakeEnergyBar(f.content, {0, 170});
    ui::RectTransform* line = ui::MakeRect(f.content, "Message", {0, 0.5f}, {1, 0.5f}, {-80, 80}, {0, 60});
    // Kept on the popup because OnFrame replaces this sentence when a life comes back.
    popup->message = ui::MakeText(&line->object(), "Text", "Get a life now and keep playing:", 44, kInk);

    // The price in this label is plain text, while the amount charged is
    // OutOfEnergyPopup::CoinPrice; change the two together.
    ui::Button* coins =
        ui::MakeButton(f.content, "CoinButton", {600, 140}, {0, -90}, kGold, "+1 life for 100 coins");
    StyleLabel(coins, 48);
    coins->onClick.Add([popup] { popup->GetEnergyWithCoin(); });

    ui::Button* video =
        ui::MakeButton(f.content, "AdButton", {600, 140}, {0, -260}, kPurple, "+1 life: watch a video");
    StyleLabel(video, 48);
    video->onClick.Add([popup] { popup->GetEnergyWithAds(); });
    popup->coinButton = coins;
    popup->adButton = video;

    // Play sits midway between the offers, (-90 - 260) / 2 = -175. At 140 high it covers -245 to
    // -105 and overlaps both of them (-160 to -20 and -330 to -190), so it must not be visible
    // together with them.
    ui::Button* play = ui::MakeButton(f.content, "PlayButton", {600, 140}, {0, -175}, kGold, "Play");
    StyleLabel(play, 56);
    play->onClick.Add([popup] { popup->PlayWithLife(); });
    play->object().SetActive(false);
    popup->playButton = play;

    ui::Button* close = screen_kit::CloseButton(f.content);
    close->onClick.Add([popup] { popup->Close(); });
    popup->closeButton = close;
    return f.root;
}
