// The boosters' common part. Each booster is a component on its HUD button with its data; a press
// on the button triggers it. Triggering checks that the player holds one, or enough for its price,
// and activates it: the hammer and the swap arm and wait for the board, the reroll acts at once.
// Each booster also watches the level starts for the one it unlocks at, where the player is given
// two of it.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "puzzle/boosters/BoosterInfo.h"
#include "shell/IMessageHandle.h"

class Booster : public engine::Component, public IMessageHandle {
  public:
    static constexpr int UnlockGift = 2;  // boosters given at the unlock level

    BoosterInfo info;

    // OnGameStart: the unlock popup on the booster's own level, once.
    void Handle(const Message& message) override;
    // Only while play runs and no other booster is armed, and only when the player can pay.
    virtual void Trigger();
    // Announces the activation; each booster adds what it does.
    virtual void DoActive();

    // One held, or enough of the configured price. Without a player store (a simulation) there is
    // nothing to pay with and nothing to check.
    bool CanAfford() const;

    // Pays one use: a held booster of `key` when there is one, otherwise `coins` coins, logged as
    // the spend of those coins under `label` and the receipt of one booster (source "PlayGame",
    // detail `receiptDetail`). Nothing without a player store.
    static void PayForUse(const std::string& key, int coins, const std::string& label,
                          const std::string& receiptDetail);

    void OnCreate() override;
    void OnDestroy() override;
};
