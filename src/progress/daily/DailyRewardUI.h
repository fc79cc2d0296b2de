// The daily-rewards popup: the daily track (each reward claimed by a rewarded video, placement
// "DailyReward") and the free packs with their cooldowns, one DailyRewardElementUI row each. The
// rules are DailyRewardSystem's; this screen shows them and passes the claims on. It closes with its
// close button or the back key.
#pragma once

#include <functional>
#include <vector>

#include "progress/daily/DailyRewardElementUI.h"
#include "shell/UICanvas.h"

namespace engine {
class Object;
}

class DailyRewardUI : public Popup {
  public:
    static constexpr const char* AdPlacement = "DailyReward";

    // Makes a row under `parent` for position `index` of the daily track or (isPack) of the packs.
    using RowTemplate = std::function<DailyRewardElementUI*(engine::Object* parent, int index, bool isPack,
                                                            DailyRewardUI* owner)>;

    engine::Object* trackList = nullptr;  // the daily track's rows
    engine::Object* packList = nullptr;   // the packs' rows
    RowTemplate rowTemplate;
    std::vector<DailyRewardElementUI*> dailyRows;
    std::vector<DailyRewardElementUI*> packRows;

    using UICanvas::Setup;
    // Rows for every reward of the track and every pack (made once, from rowTemplate).
    void SetupRows();
    // Shows the popup, reports the view to tracking, then UpdateUI, UpdatePackUI and SetUI.
    void Show() override;
    // Track rows before the next reward are claimed, the next one available, later ones not yet;
    // each counts down to the next reset.
    void UpdateUI();
    // Each pack row available when its cooldown is over, else counting down to it.
    void UpdatePackUI();
    // Track row i shows the track's reward i; a pack row shows the reward its next claim pays.
    void SetUI();
    // The daily track's claim: a rewarded video, and the claim once it has paid.
    void ClaimReward();
    // A pack's claim button.
    void ClaimPackReward(int id);
};

// The popup's template: the frame, the close button, the track's tiles and the packs' rows (made
// when it first shows, as many as the content has).
engine::Object* BuildDailyRewardUI(engine::Object* parent, int sortOrder);
