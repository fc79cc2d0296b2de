/*
 * Runs the break as a coroutine: an optional popup, a wait, then a request to AdsController whose
 * callback hides the popup and adds the coins.
 */
#include "ads/AdBreakController.h"

#include "ads/AdsController.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "progress/store/DataControl.h"
#include "shell/Constants.h"
#include "ui/widgets/NotificationPopup.h"

engine::Routine AdBreakController::AdsBreak(bool showPopup) {
    if (showPopup && adBreakPopup) {
        // The callback below switches this parent off, so it must be active again before a later
        // break can show the popup.
        if (engine::Object* parent = adBreakPopup->object().parent()) parent->SetActive(true);
        adBreakPopup->Show();
        co_await engine::Wait(2.0f);
    } else {
        co_await engine::Wait(0.5f);
    }
    AdsController* ads = AdsController::Instance();
    if (!ads) co_return;
    // The callback captures this handle by value instead of `this`, and tests it again when it
    // runs.
    engine::Ref<NotificationPopup> popup = adBreakPopup;
    ads->ShowAdsBreak([popup] {
        if (popup)
            if (engine::Object* parent = popup->object().parent()) parent->SetActive(false);
        if (DataControl* store = DataControl::Instance())
            store->AddResource(Constants::Item::COIN, kGiftCoins, true);
    });
}

void AdBreakController::ResetTimer() {
    if (engine::Input::GetMouseButtonDown(0)) timer = 0;
}

void AdBreakController::OnAppPause(bool paused) {
    if (paused) lastPauseGame = engine::Clock::LocalNow();
}
