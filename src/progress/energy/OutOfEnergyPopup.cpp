/*
 * Sells or gives one life and then gets the player back into play. The coin and video routes both
 * add the life, hide the popup and, when a level is loaded, replay it through RePlay. Separately,
 * OnFrame watches for a life arriving by other means and swaps the offers for a Play button, which
 * leads to PlayWithLife.
 */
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

// An unlimited period counts as a life even at a balance of 0, so it also turns the offers into
// the Play button.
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
    // The video can end after this popup is gone, so the callback holds a Ref and tests it for
    // null instead of using a raw this.
    engine::Ref<OutOfEnergyPopup> self(this);
    ads->ShowAdsRewarded(AdPlacement, [self] {
        // The life is added before the popup is looked at; the early return below skips just the
        // hiding and the replay, not the reward.
        if (DataControl* store = DataControl::Instance()) store->AddResource(Item::HEART, 1, true);
        OutOfEnergyPopup* popup = self.get();
        if (!popup || popup->IsHiding()) return;  // closed meanwhile, or already refilled
        popup->Hide();
        if (LevelLoaded()) popup->RePlay();
    });
}

// Runs after Hide and works through the singletons alone, touching no member of the popup. The
// saved level is deleted before ReStart, so the restart does not begin with the unfinished one
// still stored.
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
    // lifeBack_ latches the swap so it happens once and is not undone if the life goes again;
    // PlayWithLife therefore checks HasLife anew at the tap.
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
