/*
 * Drives one reward row from its state and target time. SetState shows the button that matches the
 * state, and OnFrame rewrites the countdown until the target passes, then calls SetState itself.
 * Each widget pointer may be null and is checked before use.
 */
#include "progress/daily/DailyRewardElementUI.h"

#include <cstdio>

#include "engine/core/Object.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/Constants.h"

std::string DailyRewardElementUI::AmountText(const ItemValue& item) {
    if (item.id == Constants::Item::INFINITE_LIFE) return std::to_string(item.number) + " m";
    return "x" + std::to_string(item.number);
}

std::string DailyRewardElementUI::CountdownText(engine::TimeSpan span) {
    char text[32];
    // A span of 1 hour, 2 minutes and 3 seconds gives "01:02:03"; whole days do not show.
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", span.Hours(), span.Minutes(), span.Seconds());
    return text;
}

void DailyRewardElementUI::SetReward(const ItemValue& item) {
    if (icon) {
        icon->shape = engine::ui::ImageShape::Icon;
        icon->icon = item.id;
    }
    if (amount) amount->text = AmountText(item);
}

void DailyRewardElementUI::SetState(RewardState value) {
    state = value;
    if (claimButton) claimButton->object().SetActive(state == RewardState::Available);
    if (claimedButton) claimedButton->object().SetActive(state == RewardState::Claimed);
    if (lockedButton) lockedButton->object().SetActive(state == RewardState::NotAvailable);
    // OnFrame stops writing the countdown once the row is available, so the last text has to be
    // cleared here.
    if (countdown && state == RewardState::Available) countdown->text.clear();
}

void DailyRewardElementUI::SetTarget(engine::DateTime value) {
    target = value;
    if (countdown && target == engine::DateTime::MinValue()) countdown->text.clear();
}

void DailyRewardElementUI::OnFrame() {
    if (target == engine::DateTime::MinValue() || state == RewardState::Available) return;
    engine::TimeSpan left = target - engine::Clock::LocalNow();
    // At exactly zero the row still shows 00:00:00. Claimed rows also count down and become
    // available again.
    if (left < engine::TimeSpan::Zero()) {
        SetState(RewardState::Available);
        return;
    }
    if (countdown) countdown->text = CountdownText(left);
}
