/*
 * Turns the state held by DailyRewardSystem into rows and sends the player's claims back to it.
 * Show builds the missing rows first and then runs the three update passes, which match row i to
 * reward or pack i by position alone. A track claim goes through a rewarded video and repaints its
 * rows in the video's callback, while a pack claim is paid directly and repaints afterwards.
 */
#include "progress/daily/DailyRewardUI.h"

#include "ads/AdsController.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"
#include "progress/daily/DailyRewardSystem.h"
#include "tracking/TrackingController.h"

using State = DailyRewardElementUI::RewardState;

void DailyRewardUI::SetupRows() {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily || !rowTemplate) return;
    // Just the shortfall is made, so opening the popup again adds no rows. A null from rowTemplate
    // is stored too, which keeps index and position equal; that is why the other methods test each
    // row.
    while (trackList && dailyRows.size() < daily->dailyReward.size())
        dailyRows.push_back(rowTemplate(trackList, static_cast<int>(dailyRows.size()), false, this));
    while (packList && packRows.size() < daily->packReward.size())
        packRows.push_back(rowTemplate(packList, static_cast<int>(packRows.size()), true, this));
}

void DailyRewardUI::Show() {
    Popup::Show();
    TrackingController::DailyRewardTracking();
    if (!DailyRewardSystem::Instance())
        engine::Log::Error("daily rewards: the popup opened without the daily reward service");
    SetupRows();
    UpdateUI();
    UpdatePackUI();
    SetUI();
}

void DailyRewardUI::UpdateUI() {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily) return;
    engine::DateTime next = daily->NextTimeReward();
    for (std::size_t i = 0; i < dailyRows.size(); ++i) {
        DailyRewardElementUI* row = dailyRows[i];
        if (!row) continue;
        int at = static_cast<int>(i);
        // With currentReward 2, rows 0 and 1 are claimed, row 2 is available and later ones are
        // not. Once currentReward reaches the track's length, every row reads claimed.
        row->SetState(at < daily->currentReward    ? State::Claimed
                      : at == daily->currentReward ? State::Available
                                                   : State::NotAvailable);
        row->SetTarget(next);
    }
}

void DailyRewardUI::UpdatePackUI() {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily) return;
    for (std::size_t i = 0; i < packRows.size() && i < daily->packReward.size(); ++i) {
        DailyRewardElementUI* row = packRows[i];
        if (!row) continue;
        engine::TimeSpan left;
        engine::DateTime next;
        bool allowed = daily->packReward[i].IsAllowToGetReward(left, next);
        row->SetState(allowed ? State::Available : State::NotAvailable);
        row->SetTarget(next);
    }
}

void DailyRewardUI::SetUI() {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily) return;
    for (std::size_t i = 0; i < dailyRows.size() && i < daily->dailyReward.size(); ++i)
        if (dailyRows[i]) dailyRows[i]->SetReward(daily->dailyReward[i]);
    for (std::size_t i = 0; i < packRows.size() && i < daily->packReward.size(); ++i)
        if (const ItemValue* next = daily->packReward[i].NextReward(); next && packRows[i])
            packRows[i]->SetReward(*next);
}

void DailyRewardUI::ClaimReward() {
    AdsController* ads = AdsController::Instance();
    if (!ads) {
        engine::Log::Error("daily rewards: no ad service; the claim waits for one");
        return;
    }
    // The video can outlast the popup, so the callback holds a Ref and asks it for the object
    // instead of keeping a raw this.
    engine::Ref<DailyRewardUI> self(this);
    ads->ShowAdsRewarded(AdPlacement, [self] {
        DailyRewardSystem* daily = DailyRewardSystem::Instance();
        if (!daily) return;
        // The rows first (the popup may have closed while the video played), then the payment.
        if (DailyRewardUI* ui = self.get()) {
            std::size_t at = static_cast<std::size_t>(daily->currentReward);
            if (daily->currentReward >= 0 && at < ui->dailyRows.size() && ui->dailyRows[at]) {
                ui->dailyRows[at]->SetState(State::Claimed);
                ui->dailyRows[at]->SetTarget(daily->NextTimeReward());
                if (at + 1 < ui->dailyRows.size() && ui->dailyRows[at + 1])
                    ui->dailyRows[at + 1]->SetState(State::Available);
            }
        }
        // Outside the popup test, so the reward is paid even if the popup is gone. It has to
        // follow the repaint because it advances currentReward, and the code above would then mark
        // the next row as claimed.
        daily->ClaimReward();
    });
}

void DailyRewardUI::ClaimPackReward(int id) {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily || !daily->ClaimReward(id)) return;
    if (id >= 0 && static_cast<std::size_t>(id) < packRows.size() && packRows[static_cast<std::size_t>(id)])
        packRows[static_cast<std::size_t>(id)]->SetState(State::NotAvailable);
    // The claim moved the pack's position and restarted its timer, so the target time and the
    // reward shown are both read again.
    UpdatePackUI();
    SetUI();
}
