// One free reward pack of the daily-rewards popup: its rewards are paid in order, one claim at a
// time, with a cooldown in minutes after each claim and no ad. The last reward repeats: the index
// of the next reward stops at the last cooldown's position.
//
// Preferences: "Current_Timer" + packID (the next reward's index) and "Daily_Pack_Timer" + packID
// (the local time of the last claim, empty when never claimed).
#pragma once

#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "progress/store/ItemValue.h"

class MutipleClaimReward {
  public:
    static constexpr const char* CurrentKeyPrefix = "Current_Timer";
    static constexpr const char* TimerKeyPrefix = "Daily_Pack_Timer";

    int packID = 0;
    std::vector<ItemValue> reward;
    std::vector<int> cooldownTime;  // minutes after a claim; its length bounds currentReward
    int currentReward = 0;

    // currentReward from its preference.
    void Setup();
    // Pays reward[currentReward] (reward screen, store, tracking), moves on (the last one repeats)
    // and starts the cooldown. The caller checks IsAllowToGetReward first. False when the pack has
    // no reward at that position (broken content; nothing is paid).
    bool ClaimReward();
    // Allowed when never claimed (time left zero, next reward time the minimum date-time), else
    // once more than the cooldown of the last claim has passed since it. `timeLeft` is what remains
    // of that cooldown (negative once it is over).
    bool IsAllowToGetReward(engine::TimeSpan& timeLeft, engine::DateTime& nextReward) const;
    bool IsAllowToGetReward() const;
    // Stores now as the last claim.
    void StartCooldown();
    // Forgets the timer and the position: the pack starts over.
    void ResetCooldown();

    // The reward the next claim pays, or null when there is none at that position.
    const ItemValue* NextReward() const;
    // The cooldown in force after the claims made so far.
    int CurrentCooldownMinutes() const;

    std::string CurrentKey() const { return CurrentKeyPrefix + std::to_string(packID); }
    std::string TimerKey() const { return TimerKeyPrefix + std::to_string(packID); }
};
