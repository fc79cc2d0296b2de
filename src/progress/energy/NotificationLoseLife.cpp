/*
 * Carries out the player's choice once a level is about to be given up. Setup stores the restart
 * callback and the button word; OnConfirm then checks for unlimited energy or a life, records the
 * loss and hands control to the callback. HomeBtn goes through an interstitial when an ads
 * controller exists. Both routes do nothing while the popup is hiding, so a second tap cannot pay
 * twice.
 */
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
    // The unlimited period is tested before the balance, so a player with 0 lives can still
    // restart while one runs. Otherwise a missing store counts as no life, and the popup stays
    // open.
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
    // The callback leaves the member before Hide, because the popup destroys itself when hidden
    // and the restart must outlive it.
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
        // Going home is never refused for lack of lives: with 0 left nothing is taken. UseEnergy
        // itself spends nothing during an unlimited period.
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
