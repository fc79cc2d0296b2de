// One row of the daily-rewards popup (a reward of the daily track or a free pack): the reward's
// icon and amount, one of three buttons by state, and a countdown to its target time that makes
// the row available when it runs out.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "progress/store/ItemValue.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class DailyRewardElementUI : public engine::Component {
  public:
    enum class RewardState { NotAvailable = 0, Available = 1, Claimed = 2 };

    int index = 0;        // position in its list (the daily track or the packs)
    bool isPack = false;  // a free pack's row
    RewardState state = RewardState::NotAvailable;
    engine::DateTime target = engine::DateTime::MinValue();  // the countdown's end; minimum = none

    engine::ui::Image* icon = nullptr;
    engine::ui::Text* amount = nullptr;
    engine::ui::Text* countdown = nullptr;
    engine::ui::Button* claimButton = nullptr;    // Available
    engine::ui::Button* claimedButton = nullptr;  // Claimed (takes no press)
    engine::ui::Button* lockedButton = nullptr;   // NotAvailable (takes no press)

    // "x" and the number; minutes of unlimited lives ("c_2") read as the number and " m".
    static std::string AmountText(const ItemValue& item);
    // Hours (of the day), minutes and seconds, "{0:D2}:{1:D2}:{2:D2}".
    static std::string CountdownText(engine::TimeSpan span);

    void SetReward(const ItemValue& item);
    void SetState(RewardState value);
    void SetTarget(engine::DateTime value);

    // The countdown: nothing without a target or while available; otherwise the time left, and
    // once it is negative the row becomes available.
    void OnFrame() override;
};
