/*
 * Shows one booster slot as locked or unlocked and handles presses on it. UpdateUI redraws the
 * slot from the booster's info and the number held; UseBooster sends a press either to the hint or
 * to the booster, then starts CoPause, which makes the button pressable again after PressPause
 * seconds.
 */
#include "ui/hud/BoosterButton.h"

#include "ads/ButtonInteractiveText.h"
#include "engine/core/Object.h"
#include "engine/present/StateMachine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "puzzle/boosters/Booster.h"
#include "shell/Helper.h"

void BoosterButton::OnCreate() {
    if (!booster) booster = Get<Booster>();
    if (!stateMachine) stateMachine = Get<engine::StateMachine>();
    if (onClickBtn) {
        // The click handler holds a Ref instead of a bare this, so a click that arrives after the
        // component is gone does nothing.
        engine::Ref<BoosterButton> self(this);
        onClickBtn->onClick.Add([self] {
            if (BoosterButton* b = self.get()) b->UseBooster();
        });
    }
}

void BoosterButton::OnStart() {
    UpdateUI();
}

void BoosterButton::OnEnable() {
    // A pause that was cut off by hiding the button would otherwise leave it unpressable.
    if (onClickBtn) onClickBtn->interactable = true;
}

// False without a booster, which is what lets UseBooster call booster->Trigger() after this test
// with no null check of its own.
bool BoosterButton::IsUnlocked() const {
    return booster && (Helper::GetCurrentLevel() >= booster->info.levelUnlock || Helper::IsPostGame());
}

void BoosterButton::UpdateUI() {
    // No booster behind this slot (yet): nothing to offer.
    object().SetActive(booster != nullptr);
    if (!booster) return;
    const BoosterInfo& info = booster->info;
    if (IsUnlocked()) {
        if (stateMachine) stateMachine->SetState(UnlockedState);
        if (boosterPrice) boosterPrice->text = std::to_string(info.price.number);
        DataControl* store = DataControl::Instance();
        // A missing store counts as none held, so the price is shown. The count and the price
        // exclude each other: 0 held shows the price, 1 or more shows the count.
        int held = store ? store->GetResource(info.id) : 0;
        if (havingBoosterText) havingBoosterText->SetActive(held >= 1);
        if (havingCount) havingCount->text = std::to_string(held);
        if (boosterPrice && boosterPrice->object().parent())
            boosterPrice->object().parent()->SetActive(held < 1);
    } else {
        if (stateMachine) stateMachine->SetState(LockedState);
        if (boosterLevelUnlock) boosterLevelUnlock->text = "Level " + std::to_string(info.levelUnlock);
    }
    if (buttonInteractiveText)
        buttonInteractiveText->showText = "Opens at level " + std::to_string(info.levelUnlock);
}

void BoosterButton::UseBooster() {
    if (!IsUnlocked()) {
        OnUnavailableOnClick();
        return;
    }
    // UseBooster is public, so the pause is also enforced here for calls that do not come through
    // the button.
    if (onClickBtn && !onClickBtn->interactable) return;
    ++triggers_;
    booster->Trigger();
    if (onClickBtn) {
        onClickBtn->interactable = false;
        StartRoutine(CoPause());
    }
}

engine::Routine BoosterButton::CoPause() {
    co_await engine::Wait(PressPause);
    if (onClickBtn) onClickBtn->interactable = true;
}

void BoosterButton::OnUnavailableOnClick() {
    if (buttonInteractiveText) buttonInteractiveText->Play();
}
