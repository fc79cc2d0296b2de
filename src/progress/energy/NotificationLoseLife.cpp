#include "progress/energy/NotificationLoseLife.h"

#include "ads/AdsController.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/DataControl.h"
#include "shell/Constants.h"
#include "shell/SceneController.h"
#include "shell/ScreenTemplate.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"
#include "ui/kit/ScreenKit.h"

using Item = Constants::Item;

void NotificationLoseLife::Setup(std::function<void()> callback, const std::string& content, bool resetData) {
    action = std::move(callback);
    for (engine::ui::Text* label : txtContent)
        if (label) label->text = content;
    if (homeBtn) homeBtn->SetActive(resetData);
    isResetData = resetData;
}

void NotificationLoseLife::OnEnable() {
    if (!costText) return;
    EnergySystem* energy = EnergySystem::Instance();
    costText->text = energy && energy->IsInfiniteAvailable() ? FreeText : CostText;
}

void NotificationLoseLife::OnConfirm() {
    if (IsHiding()) return;
    DataControl* store = DataControl::Instance();
    EnergySystem* energy = EnergySystem::Instance();
    if (energy && energy->IsInfiniteAvailable()) {
        TrackingController::LevelEnd(false);
    } else {
        if (!store || store->GetResource(Item::HEART) < 1) {
            if (UIController* ui = UIController::Instance()) ui->ShowBuyEnergyUI();
            return;
        }
        TrackingController::LevelEnd(false);
        if (energy) energy->UseEnergy(1);
    }
    if (store) {
        store->gameData.LoseLevelData.numLose += 1;
        store->SaveData();  // the counter is ours to save: the store saves only what it changes itself
    }
    auto restart = std::move(action);
    action = nullptr;
    Hide();
    if (restart) restart();
}

void NotificationLoseLife::HomeBtn() {
    if (IsHiding()) return;
    bool reset = isResetData;
    Hide();
    // Runs after the ad, when this popup may be gone: it uses nothing of it.
    auto goHome = [reset] {
        DataControl* store = DataControl::Instance();
        if (store) {
            if (reset)
                store->DeleteData();
            else
                store->SaveData();
        }
        if (SceneController* scenes = SceneController::Instance())
            scenes->LoadScene("Home", false);
        else if (engine::World* w = engine::World::Current())
            w->scenes().Load("Home");
        if (store && store->GetResource(Item::HEART) >= 1)
            if (EnergySystem* energy = EnergySystem::Instance()) energy->UseEnergy(1);
    };
    if (AdsController* ads = AdsController::Instance())
        ads->ShowAdsInterstitial("BackToHome", goHome);
    else
        goHome();
}

void NotificationLoseLife::Close() {
    Hide();
}

namespace {

const engine::Color kInk = engine::Color::FromRGBA8(0x3B2F2FFF);
const engine::Color kCream = engine::Color::FromRGBA8(0xFDF6E3FF);
const engine::Color kGreen = engine::Color::FromRGBA8(0x3CB043FF);
const engine::Color kBlue = engine::Color::FromRGBA8(0x3E7CB1FF);

engine::ui::Text* ButtonLabel(engine::ui::Button* button, float size) {
    engine::Object* label = button->object().Find("Label");
    auto* text = label ? label->Get<engine::ui::Text>() : nullptr;
    if (text) {
        text->fontSize = size;
        text->bold = true;
        text->color = kCream;
    }
    return text;
}

}  // namespace

engine::Object* BuildNotificationLoseLife(engine::Object* parent, int sortOrder) {
    using namespace engine;
    World::BuildScope scope;
    screens::Frame f = screens::BuildFrame(parent, "NotificationLoseLife", sortOrder, "Lose a life?");
    auto* popup = f.root->Add<NotificationLoseLife>();

    ui::RectTransform* line = ui::MakeRect(f.content, "Message", {0, 0.5f}, {1, 0.5f}, {-80, 120}, {0, 120});
    popup->costText = ui::MakeText(&line->object(), "Text", NotificationLoseLife::CostText, 48, kInk);

    ui::Button* confirm = ui::MakeButton(f.content, "ConfirmButton", {520, 150}, {0, -50}, kGreen, "RETRY");
    popup->txtContent.push_back(ButtonLabel(confirm, 64));
    confirm->onClick.Add([popup] { popup->OnConfirm(); });

    ui::Button* home = ui::MakeButton(f.content, "HomeButton", {360, 120}, {0, -230}, kBlue, "Home");
    ButtonLabel(home, 52);
    home->onClick.Add([popup] { popup->HomeBtn(); });
    popup->homeBtn = &home->object();

    ui::Button* close = screen_kit::CloseButton(f.content);
    close->onClick.Add([popup] { popup->Close(); });
    popup->closeButton = close;
    return f.root;
}
