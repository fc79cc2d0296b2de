#include "puzzle/boosters/Booster.h"

#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "puzzle/board/GameController.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"
#include "ui/widgets/CoinNotice.h"

void Booster::OnCreate() {
    if (MessageManager* bus = MessageManager::Instance()) bus->AddSubcriber(GameEventType::OnGameStart, this);
}

void Booster::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
}

void Booster::Handle(const Message& message) {
    if (message.type != GameEventType::OnGameStart) return;
    const int level = message.At(0).AsInt(-1);
    if (info.levelUnlock != level) return;
    DataControl* store = DataControl::Instance();
    if (!store || store->HasCompletedTutorial(info.levelUnlock) || PrefInfo::IsTutorialShowed(level)) return;
    // The popup marks the level's tutorial as shown, so a replay of the level gives nothing more.
    if (UIController* ui = UIController::Instance())
        ui->ShowRewardPopup("UNLOCKED", info.bName, info.description, {ItemValue{info.id, UnlockGift}},
                            nullptr, true);
}

bool Booster::CanAfford() const {
    DataControl* store = DataControl::Instance();
    if (!store) return true;
    return store->HasEnoughResource(info.id, 1) || store->HasEnoughResource(info.price.id, info.price.number);
}

void Booster::Trigger() {
    GameController* game = GameController::Instance();
    // Outside play (the intro, a popup, the level's end) a reroll would be paid for stacks nobody
    // can use, and an armed hammer or swap would wait on a board that takes no taps. One booster at
    // a time: a second press while the bar slides away must not arm both.
    if (!game || !game->isGamePlaying || game->isHammer || game->isHand) return;
    if (!CanAfford()) {
        // Neither one held nor the coins for one: the button (this object) says so.
        CoinNotice::Show(&object());
        return;
    }
    DoActive();
}

void Booster::DoActive() {
    Publish(GameEventType::OnBoosterTrigger);
}

void Booster::PayForUse(const std::string& key, int coins, const std::string& label,
                        const std::string& receiptDetail) {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    if (store->HasEnoughResource(key, 1)) {
        store->UseResource(key, 1, true);
        TrackingController::SpendResourceLog(ItemValue{key, 1}, label);
        return;
    }
    store->UseResource(Constants::Item::COIN, coins, true);
    TrackingController::SpendResourceLog(ItemValue{Constants::Item::COIN, coins}, label);
    TrackingController::ReceiveResourceLog(ItemValue{key, 1}, "PlayGame", receiptDetail);
}
