/*
 * Pays one pack's rewards in order and works out from a stored local time whether the next one is
 * due. Setup has to load the position before the other methods use it; a claim then pays, moves
 * the position and stores the time, and the next check measures from that time. Both are kept
 * under keys made with packID, so packs with the same ID would share their progress.
 */
#include "progress/daily/MutipleClaimReward.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/time/Clock.h"
#include "progress/store/DataControl.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"

void MutipleClaimReward::Setup() {
    currentReward = engine::Prefs::GetInt(CurrentKey(), 0);
}

// The position already points past the reward just paid, hence the minus one: after the first
// claim it is 1 and entry 0 applies. Before any claim the clamp turns -1 into 0.
int MutipleClaimReward::CurrentCooldownMinutes() const {
    if (cooldownTime.empty()) return 0;
    int last = static_cast<int>(cooldownTime.size()) - 1;
    return cooldownTime[static_cast<std::size_t>(std::clamp(currentReward - 1, 0, last))];
}

bool MutipleClaimReward::IsAllowToGetReward(engine::TimeSpan& timeLeft, engine::DateTime& nextReward) const {
    std::string stored = engine::Prefs::GetString(TimerKey(), "");
    auto last = engine::DateTime::Parse(stored);
    if (stored.empty() || !last) {
        if (!stored.empty())
            engine::Log::Warning("daily rewards: cannot read " + TimerKey() + " '" + stored +
                                 "'; the pack counts as never claimed");
        timeLeft = engine::TimeSpan::Zero();
        nextReward = engine::DateTime::MinValue();
        return true;
    }
    engine::TimeSpan elapsed = engine::Clock::LocalNow() - *last;
    engine::TimeSpan cooldown = engine::TimeSpan::FromMinutes(CurrentCooldownMinutes());
    nextReward = *last + cooldown;
    timeLeft = cooldown - elapsed;
    // Strictly greater: with a 10 minute cooldown, exactly 10 minutes after the claim is still too
    // early, although timeLeft is zero by then.
    return elapsed > cooldown;
}

bool MutipleClaimReward::IsAllowToGetReward() const {
    engine::TimeSpan left;
    engine::DateTime next;
    return IsAllowToGetReward(left, next);
}

const ItemValue* MutipleClaimReward::NextReward() const {
    if (currentReward < 0 || currentReward >= static_cast<int>(reward.size())) return nullptr;
    return &reward[static_cast<std::size_t>(currentReward)];
}

bool MutipleClaimReward::ClaimReward() {
    const ItemValue* item = NextReward();
    if (!item) {
        engine::Log::Error("daily rewards: pack " + std::to_string(packID) + " has no reward " +
                           std::to_string(currentReward) + "; nothing paid");
        return false;
    }
    ItemValue paid = *item;
    if (UIController* ui = UIController::Instance()) ui->ShowRewardScreen(0, {paid}, nullptr);
    if (DataControl* store = DataControl::Instance()) store->AddResource(paid.id, paid.number, true);
    TrackingController::ReceiveResourceLog(paid, "Feature", "DailyReward");
    // With three cooldowns the position runs 0, 1, 2 and then stays at 2; with none it stays at 0.
    currentReward = std::min(currentReward + 1, std::max(0, static_cast<int>(cooldownTime.size()) - 1));
    engine::Prefs::SetInt(CurrentKey(), currentReward);
    StartCooldown();
    return true;
}

void MutipleClaimReward::StartCooldown() {
    engine::Prefs::SetString(TimerKey(), engine::Clock::LocalNow().ToText());
}

void MutipleClaimReward::ResetCooldown() {
    engine::Prefs::DeleteKey(TimerKey());
    engine::Prefs::DeleteKey(CurrentKey());
    currentReward = 0;
}
