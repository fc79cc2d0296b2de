#include "progress/energy/OutOfEnergyPopup.h"

#include "ads/AdsController.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/EnergyBarUI.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/DataControl.h"
#include "puzzle/board/GameController.h"
#include "shell/Constants.h"
#include "shell/ScreenTemplate.h"
#include "shell/StageControl.h"
#include "tracking/TrackingController.h"
#include "ui/kit/ScreenKit.h"
#include "ui/widgets/CoinNotice.h"

using Item = Constants::Item;

namespace {

// A level is on screen: the refill goes straight back into it.
bool LevelLoaded() {
    return GameController::Instance() != nullptr;
}

bool HasLife() {
    DataControl* store = DataControl::Instance();
    EnergySystem* energy = EnergySystem::Instance();
    return (store && store->HasEnoughResource(Item::HEART, 1)) || (energy && energy->IsInfiniteAvailable());
}

}  // namespace

void OutOfEnergyPopup::GetEnergyWithCoin() {
    if (IsHiding()) return;
    DataControl* store = DataControl::Instance();
    if (!store) return;
    if (!store->HasEnoughResource(Item::COIN, CoinPrice)) {
        if (coinButton) CoinNotice::Show(&coinButton->object());
        return;
    }
    store->UseResource(Item::COIN, CoinPrice, true);
    store->AddResource(Item::HEART, 1, true);
    Hide();
    if (LevelLoaded()) RePlay();
}

void OutOfEnergyPopup::GetEnergyWithAds() {
    if (IsHiding()) return;
    AdsController* ads = AdsController::Instance();
    if (!ads) return;
    engine::Ref<OutOfEnergyPopup> self(this);
    ads->ShowAdsRewarded(AdPlacement, [self] {
        if (DataControl* store = DataControl::Instance()) store->AddResource(Item::HEART, 1, true);
        OutOfEnergyPopup* popup = self.get();
        if (!popup || popup->IsHiding()) return;  // closed meanwhile, or already refilled
        popup->Hide();
        if (LevelLoaded()) popup->RePlay();
    });
}

void OutOfEnergyPopup::RePlay() {
    if (DataControl* store = DataControl::Instance()) store->DeleteData();
    if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
    if (StageControl* stage = StageControl::Instance()) stage->ReStart();
    TrackingController::LevelEnd(false);
}

void OutOfEnergyPopup::Close() {
    Hide();
}

void OutOfEnergyPopup::OnFrame() {
    if (lifeBack_ || IsHiding() || !HasLife()) return;
    lifeBack_ = true;
    if (coinButton) coinButton->object().SetActive(false);
    if (adButton) adButton->object().SetActive(false);
    if (playButton) playButton->object().SetActive(true);
    if (message) message->text = "A life is back!";
}

void OutOfEnergyPopup::PlayWithLife() {
    if (IsHiding() || !HasLife()) return;
    Hide();
    if (LevelLoaded()) return;
    if (StageControl* stage = StageControl::Instance()) stage->StartGame();
}

namespace {

const engine::Color kInk = engine::Color::FromRGBA8(0x3B2F2FFF);
const engine::Color kCream = engine::Color::FromRGBA8(0xFDF6E3FF);
const engine::Color kGold = engine::Color::FromRGBA8(0xD9A21BFF);
const engine::Color kPurple = engine::Color::FromRGBA8(0x7A4FB5FF);

void StyleLabel(engine::ui::Button* button, float size) {
    engine::Object* label = button->object().Find("Label");
    if (auto* text = label ? label->Get<engine::ui::Text>() : nullptr) {
        text->fontSize = size;
        text->bold = true;
        text->color = kCream;
    }
}

}  // namespace

engine::Object* BuildOutOfEnergyPopup(engine::Object* parent, int sortOrder) {
    using namespace engine;
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "OutOfEnergyPopup", sortOrder, "Out of lives");
    auto* popup = f.root->Add<OutOfEnergyPopup>();

    MakeEnergyBar(f.content, {0, 170});
    ui::RectTransform* line = ui::MakeRect(f.content, "Message", {0, 0.5f}, {1, 0.5f}, {-80, 80}, {0, 60});
    popup->message = ui::MakeText(&line->object(), "Text", "Get a life now and keep playing:", 44, kInk);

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
