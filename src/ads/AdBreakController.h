// The ad break: a timed interstitial with a small coin gift, announced by a popup. Nothing starts
// it yet (no countdown runs and nobody calls AdsBreak); the fields are what a countdown would use.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/DateTime.h"
#include "engine/time/Routine.h"

class NotificationPopup;

class AdBreakController : public engine::Component {
  public:
    static constexpr int kGiftCoins = 5;

    int timeShowAdsBreak = 0;  // seconds of play between ad breaks
    float timer = 0;
    engine::Ref<NotificationPopup> adBreakPopup;
    engine::DateTime lastPauseGame = engine::DateTime::MinValue();

    // With the popup: shows it and waits 2 s; without: waits 0.5 s. Then the ad, and the gift.
    engine::Routine AdsBreak(bool showPopup);
    // Play goes on: the countdown starts again when the primary pointer is pressed.
    void ResetTimer();

    void OnAppPause(bool paused) override;
};
