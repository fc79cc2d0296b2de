// The daily rewards' rules. The daily track is a list of rewards claimed one after another, each
// paid for by a rewarded video, starting over every day at hourReset:minuteReset local time; beside
// it the free packs (MutipleClaimReward) pay with cooldowns. The lists and the reset time come
// from the content ("Json/DailyReward", see docs/content.md); progress lives in preferences, the
// rewards themselves in the player store.
//
// One instance for the whole run; a second copy destroys itself. The reset check runs once, when
// the service first runs: a run that stays open across the reset time keeps the old day's state.
#pragma once

#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "progress/daily/MutipleClaimReward.h"
#include "progress/store/ItemValue.h"
#include "shell/Singleton.h"

class DailyRewardSystem : public PersistentSingleton<DailyRewardSystem> {
  public:
    static constexpr const char* ConfigResource = "Json/DailyReward";
    static constexpr const char* CurrentKey = "CURRENT_DAILY_REWARD";
    static constexpr const char* CheckinKey = "LAST_CHECKIN";
    static constexpr const char* ReddotKey = "DailyTask";

    int hourReset = 0;
    int minuteReset = 0;
    std::vector<ItemValue> dailyReward;
    std::vector<MutipleClaimReward> packReward;
    int currentReward = 0;

    // Reads the lists and the reset time from a "Json/DailyReward" text. Every problem found is
    // described in `problems`; false when the text cannot be used at all (the fields then stay as
    // they were). A pack whose rewards and cooldowns differ in number, or an entry that is not a
    // resource key with a positive amount, is a problem.
    bool ApplyContent(const std::string& text, std::vector<std::string>* problems);
    // ApplyContent on the packaged resource; problems go to the log.
    bool LoadContent();

    // The start-up step: positions from preferences, the reset check, then now as the check-in.
    void Setup();
    // Daily track: pays dailyReward[currentReward] (reward screen, store, tracking), moves on and
    // announces the red dot. Claiming the last one counts for the weekly ClaimDailyAllDailyRewards.
    // Nothing happens past the track's end (false).
    bool ClaimReward();
    // The pack at list position packID, when its cooldown is over; false when nothing was paid.
    bool ClaimReward(int packID);
    // Resets when today's reset moment is later than the last check-in.
    void CheckResetReward();
    // The track and every pack start over; an open popup shows it at once.
    void ResetReward();
    // Every pack's position from its preference.
    void SetCooldown();
    // "LAST_CHECKIN" read back; the minimum date-time when empty or unreadable.
    engine::DateTime GetLastCheckinReward() const;
    // Today's date at the reset time, plus one day.
    engine::DateTime NextTimeReward() const;
    // While at least two rewards of today's track are unclaimed.
    bool AllowShowReddot() const;

    bool IsSetUp() const { return setUp_; }

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    bool setUp_ = false;
};
