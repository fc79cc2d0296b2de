/*
 * Runs the weekly quest popup from opening to claiming a chest. Show asks the service for a set,
 * fixes the countdown target and starts the fill routine, which sets up the rows first and the
 * stars last. rowsFilled_ links that routine to chest taps: while it is false, a refresh leaves
 * the glows off. OnFrame rewrites the countdown independently of the fill.
 */
#include "progress/weekly/WeeklyQuestUI.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/store/GameData.h"
#include "progress/weekly/WeeklyQuestSystem.h"

void WeeklyQuestUI::Show() {
    Popup::Show();
    WeeklyQuestSystem* weekly = WeeklyQuestSystem::Instance();
    if (!weekly) {
        engine::Log::Error("weekly quests: the popup opened without the weekly quest service");
        return;
    }
    weekly->RequestNewListTaskIfNeeded();
    // Read after a draw, so a new set counts down to its own renewal.
    countdownTarget_ = weekly->GetNextResetTime();
    if (countdownText) countdownText->text = CountdownText(countdownTarget_ - engine::Clock::LocalNow());
    SetStars(0);
    RefreshChests(false);
    rowsFilled_ = false;
    // A fill still running from an earlier opening would otherwise write the rows and set
    // rowsFilled_ alongside the new one.
    StopAllRoutines();
    StartRoutine(CoFillRows());
}

engine::Routine WeeklyQuestUI::CoFillRows() {
    WeeklyQuestSystem* weekly = WeeklyQuestSystem::Instance();
    const WeeklyQuestActive* set = weekly ? weekly->GetWeeklyQuestData() : nullptr;
    // A missing service also gives a null set, so this one test covers both; rowsFilled_ then
    // stays false.
    if (!set) co_return;
    std::vector<WeeklyTask> tasks = set->tasks;
    std::vector<int> progress = set->process;
    // Pads with zeros so that progress[i] exists for each task: 7 tasks with 5 stored values get
    // two zeros.
    progress.resize(std::max(progress.size(), tasks.size()), 0);
    engine::Object* target = starBar ? &starBar->object() : nullptr;

    while (rowTemplate && rowList && rows.size() < tasks.size())
        rows.push_back(rowTemplate(rowList, static_cast<int>(rows.size())));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i]->object().SetActive(i < tasks.size());
        if (i < tasks.size()) rows[i]->Setup(tasks[i], 0, target);
    }
    weekly->GetAllNewlyComplete();
    bool newly = weekly->IsHavingNewlyComplete();

    co_await engine::Wait(FirstFillDelay);
    // Without a template or a list, rows can be shorter than tasks, hence both bounds. Seven rows
    // are done after 0.25 + 6 * 0.1 = 0.85 s.
    for (std::size_t i = 0; i < tasks.size() && i < rows.size(); ++i) {
        if (i > 0) co_await engine::Wait(RowDelay);
        rows[i]->Setup(tasks[i], progress[i], target);
    }
    if (newly) co_await engine::Wait(NewlyCompleteDelay);
    SetStars(weekly->GetTotalStar());
    RefreshChests(true);
    rowsFilled_ = true;
}

void WeeklyQuestUI::SetStars(int stars) {
    shownStars_ = stars;
    // Only the bar is clamped: with a maximum of 100, 120 stars fill it to 1.0 while the text
    // reads "120/100".
    if (starBar)
        starBar->fillAmount = static_cast<float>(std::clamp(stars, 0, WeeklyQuestSystem::MaxStars)) /
                              WeeklyQuestSystem::MaxStars;
    if (starText) starText->text = std::to_string(stars) + "/" + std::to_string(WeeklyQuestSystem::MaxStars);
}

void WeeklyQuestUI::RefreshChests(bool glow) {
    WeeklyQuestSystem* weekly = WeeklyQuestSystem::Instance();
    for (int c = 0; c < 3; ++c) {
        bool claimed = weekly && weekly->IsChestClaimed(c);
        if (chestClaimed[c]) chestClaimed[c]->SetActive(claimed);
        if (chestGlow[c]) chestGlow[c]->SetActive(glow && weekly && weekly->CanOpenChest(c));
    }
}

void WeeklyQuestUI::OnClickChest(int chest) {
    if (IsHiding()) return;
    WeeklyQuestSystem* weekly = WeeklyQuestSystem::Instance();
    if (!weekly || !weekly->CanOpenChest(chest)) return;
    weekly->GetReward(chest);
    // A tap before the rows have filled must not light the chests early, so the glow follows
    // rowsFilled_.
    RefreshChests(rowsFilled_);
}

void WeeklyQuestUI::OnClickInfo() {
    if (IsHiding() || !infoTemplate) return;
    infoTemplate(object().parent());
}

void WeeklyQuestUI::Close() {
    if (!IsHiding()) Hide();
}

std::string WeeklyQuestUI::CountdownText(engine::TimeSpan left) {
    if (left.Days() >= 1) return std::to_string(left.Days()) + "D:" + std::to_string(left.Hours()) + "H";
    // Under an hour the same form keeps counting ("0H:42M") rather than freezing at "1H:0M".
    return std::to_string(left.Hours()) + "H:" + std::to_string(left.Minutes()) + "M";
}

void WeeklyQuestUI::OnFrame() {
    if (!countdownText) return;
    engine::TimeSpan left = countdownTarget_ - engine::Clock::LocalNow();
    // Once the target is reached, the text keeps its last value.
    if (left > engine::TimeSpan::Zero()) countdownText->text = CountdownText(left);
}
