/*
 * Drives a chapter from its cut-scene to its closing chest. OnSetUp settles the cut-scene,
 * OnEnterRepairView plays the opening conversation if it has not been seen, and
 * OnPlayStoryGameplay then picks the item that takes hammers. A finished item calls
 * OnThankYouAndLoadNewRepair, which either brings up the next items or completes the chapter.
 * Screens and flights are reached through hooks and callbacks that may be unset, in which case the
 * sequences carry on without them.
 */
#include "story/repair/RepairController.h"

#include <algorithm>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "progress/store/DataControl.h"
#include "shell/Helper.h"
#include "shell/SceneController.h"
#include "shell/UIController.h"
#include "story/repair/Repair.h"
#include "story/talk/ConversationPlayer.h"
#include "story/talk/StoryIntroPopup.h"
#include "tracking/TrackingController.h"

namespace {

bool SceneLoading() {
    SceneController* scenes = SceneController::Instance();
    return scenes && scenes->isLoading;
}

// Built once and handed out by const reference; callers that change the list work on a copy.
const std::vector<ItemValue>& BoosterLines() {
    static const std::vector<ItemValue> lines = {{"b_1", 3}, {"b_2", 3}, {"b_3", 3}};
    return lines;
}

}  // namespace

// The conversation player comes from the introBeginGameplay callback and is not parented here, so
// it is destroyed explicitly along with the chapter.
void RepairController::OnDestroy() {
    if (ConversationPlayer* p = introGameplay.get()) world().Destroy(&p->object());
}

// Both indices count from 0 and are written from 1: chapter 0, item 2 becomes "1_3".
std::string RepairController::ItemKey(int chapterIndex, int itemIndex) {
    return std::to_string(chapterIndex + 1) + "_" + std::to_string(itemIndex + 1);
}

// The boosters plus 15 of c_2. RewardGold shows this list and DisplayDoneStoryReward pays it, so a
// change here reaches both.
std::vector<ItemValue> RepairController::ChapterChest() {
    std::vector<ItemValue> lines = BoosterLines();
    lines.push_back({"c_2", 15});
    return lines;
}

int RepairController::FinishedCount() const {
    return static_cast<int>(
        std::count_if(repairs.begin(), repairs.end(), [](const Repair* r) { return r->IsDone(); }));
}

// Returns 0 both when the first item is unfinished and when nothing is left to finish, so callers
// must tell these apart with IsComplete.
int RepairController::FirstUnfinishedIndex() const {
    for (std::size_t i = 0; i < repairs.size(); ++i)
        if (!repairs[i]->IsDone()) return static_cast<int>(i);
    return 0;
}

bool RepairController::IsComplete() const {
    return !repairs.empty() && FinishedCount() == static_cast<int>(repairs.size());
}

// A player that is already hiding counts as closed.
bool RepairController::conversationOpen() const {
    ConversationPlayer* p = introGameplay.get();
    return p && p->object().activeInHierarchy() && !p->IsHiding();
}

// --- set-up -----------------------------------------------------------------------------------------

void RepairController::OnSetUp(const std::function<void()>& completeIntro) {
    object().SetLocalPosition({0, 0, 0});
    const StoryDataConfig* chapter = storyConfig()->Chapter(GetDecorData().indexCurrentStory);
    // An unknown chapter leaves a default config rather than the previous chapter's.
    config = chapter ? *chapter : StoryDataConfig{};
    if (!GetDecorData().doneIntro && config.useIntroStory && introBeginStory) {
        RunInSlot(10, CoIntroStory(completeIntro));
        return;
    }
    // No cut-scene runs in this run (none configured, or it was seen before): the opening
    // conversation must not wait for one, so the cut-scene counts as done.
    isCutSceneDone = true;
    if (completeIntro) completeIntro();
}

engine::Routine RepairController::CoIntroStory(std::function<void()> completeIntro) {
    co_await engine::WaitUntil([] { return !SceneLoading(); });
    StoryIntroPopup* intro = introBeginStory ? introBeginStory() : nullptr;
    if (intro) {
        // The flag is shared with the popup's callback, so a call that comes after this routine
        // has been stopped still writes to live memory. The conversation and flight waits below
        // use the same pattern.
        auto done = std::make_shared<bool>(false);
        intro->Setup(config.id, [done] { *done = true; });
        intro->Show();
        std::function<bool()> finished = [done] { return *done; };
        co_await engine::WaitUntil(finished);
    }
    // Set even when no popup was created, so the cut-scene is not tried again on the next set-up.
    GetDecorData().doneIntro = true;
    SaveData(this);
    if (completeIntro) completeIntro();
    isCutSceneDone = true;
}

// The home screen's look: finished items cost 0 and show as repaired, the others show their saved
// progress without a marker.
void RepairController::OnSetUpRepair() {
    for (std::size_t i = 0; i < repairs.size(); ++i) {
        Repair* r = repairs[i];
        r->indexItem = static_cast<int>(i);
        r->valueResource = r->IsDone() ? 0 : r->Cost();
        r->Refresh();
        r->Play(r->IsDone() ? "HomeNew" : "HomeOld");
    }
}

// Unlike OnSetUpRepair, ignores the done flags: each item gets its full cost and the unrepaired
// look.
void RepairController::OnSetUpFresh() {
    for (std::size_t i = 0; i < repairs.size(); ++i) {
        Repair* r = repairs[i];
        r->indexItem = static_cast<int>(i);
        r->valueResource = r->Cost();
        r->Refresh();
        r->Play("HomeOld");
    }
}

// A copy fitted to this chapter's item count. A saved {true} with four items becomes {true, false,
// false, false}, and a longer list is cut. GetNewListProgress does the same with zeros.
std::vector<bool> RepairController::GetNewListRepairs() const {
    std::vector<bool> list = GetDecorData().doneRepairs;
    list.resize(repairs.size(), false);
    return list;
}

std::vector<int> RepairController::GetNewListProgress() const {
    std::vector<int> list = GetDecorData().repairProgress;
    list.resize(repairs.size(), 0);
    return list;
}

// --- repair mode ------------------------------------------------------------------------------------

void RepairController::OnEnterRepairView() {
    if (GetDecorData().doneIntroBeginGameplay)
        OnPlayStoryGameplay();
    else
        OnIntroBeginGameplay(nullptr);
}

void RepairController::OnIntroBeginGameplay(std::function<void()> completeFinish) {
    RunInSlot(11, CoIntroBeginGameplay(std::move(completeFinish)));
}

engine::Routine RepairController::CoIntroBeginGameplay(std::function<void()> completeFinish) {
    // OnSetUp or CoIntroStory sets isCutSceneDone, so this can be started early and still speaks
    // after the cut-scene.
    co_await engine::WaitUntil([this] { return !SceneLoading() && isCutSceneDone; });
    auto done = std::make_shared<bool>(false);
    if (PlayConversation(dataConversation.conversations, [done] { *done = true; })) {
        std::function<bool()> finished = [done] { return *done; };
        co_await engine::WaitUntil(finished);
    }
    // Set only after the conversation has ended, so leaving halfway plays it again next time.
    GetDecorData().doneIntroBeginGameplay = true;
    OnPlayStoryGameplay();
    SaveData(this);
    if (completeFinish) completeFinish();
}

// False means that nothing was played and done will not be called, so the caller must go on by
// itself. An existing player is reused unless it is gone or waiting to be destroyed.
bool RepairController::PlayConversation(const std::vector<Conversation>& lines, std::function<void()> done) {
    if (!introBeginGameplay || lines.empty()) return false;
    ConversationPlayer* player = introGameplay.get();
    if (!player || player->object().IsPendingDestroy()) {
        player = introBeginGameplay();
        introGameplay = player;
    }
    if (!player) return false;
    player->Setup(lines, std::move(done));
    player->Show();
    return true;
}

// Re-initialises all items and picks the first unfinished one as IsRepairing. The counter shown
// starts at 1 and rises with each item that becomes buildable. With maxDisplayRepair at 2, the
// first raises it to 2, the second to 3, and the next fails 2 >= 3.
void RepairController::OnPlayStoryGameplay() {
    IsRepairing = nullptr;
    int shown = 1;
    bool tutorialDone = GetDecorData().doneTutFirstRepair;
    engine::Ref<RepairController> self(this);
    for (Repair* r : repairs) {
        if (r->IsDone()) {
            r->Init(true);
            continue;
        }
        if (tutorialDone) {
            r->Init(false, maxDisplayRepair >= shown, [&shown] { ++shown; });
            if (!IsRepairing) {
                if (GetMaterial() <= 0) {
                    // The reference is a parameter, not a capture: parameters are copied into the
                    // coroutine's frame, while captures would be lost with the temporary lambda at
                    // the first wait.
                    StartRoutine([](engine::Ref<RepairController> c) -> engine::Routine {
                        co_await engine::Wait(0.5f);
                        if (c) c->OnBackHome();
                        TrackingController::Funnel("FTUE", 9, "CompleteTutDecor");
                    }(self));
                } else {
                    IsRepairing = r;
                }
            }
        } else {
            // During the tutorial only one item comes up: the first buildable one raises shown to
            // 2, and the rest fail the test.
            r->Init(false, shown == 1, [&shown] { ++shown; });
            if (!IsRepairing) IsRepairing = r;
        }
    }
}

// Called with true on press and false on release. Either way the rate returns to 1, so each hold
// starts slowly. Without a current item the press does nothing here.
void RepairController::OnRepair(bool isRepairing) {
    if (!IsRepairing) return;
    IsRepairing->AddingProgress = isRepairing;
    IsRepairing->speedIncreaseRate = 1;
}

void RepairController::OnBackToStoryHome() {
    for (Repair* r : repairs) {
        r->AddingProgress = false;
        // An item in its unlock sequence keeps its state, because its routine is waiting on that
        // animation.
        if (!r->unlocking()) r->Play(r->IsDone() ? "HomeNew" : "HomeOld");
    }
}

void RepairController::OnHiddenStoryRepair() {
    for (Repair* r : repairs)
        if (!r->IsDone() && r->button && r->button->activeSelf()) r->Play("HiddenOld");
}

void RepairController::OnBackHome() {
    if (hooks.backHome) hooks.backHome();
}

// --- an item's unlock -------------------------------------------------------------------------------

void RepairController::FlyHammerTo(Repair* item) {
    if (hooks.hammerFlight) hooks.hammerFlight(item);
}

// Fades the other items that still show a marker and hides the story buttons, leaving the view to
// the one being unlocked. OnPlayStoryGameplay later brings the faded items back through Init.
void RepairController::OnUnlockStarted(Repair* item) {
    for (Repair* r : repairs)
        if (r != item && !r->IsDone() && r->button && r->button->activeSelf()) r->Play("HiddenOld");
    if (hooks.showStoryButtons) hooks.showStoryButtons(false);
}

void RepairController::OnThankYouAndLoadNewRepair(Repair* item) {
    int count = FinishedCount();
    // The item just finished is already counted. With 5 items, a count of 4 brings up the next one
    // and 5 completes the chapter.
    if (count < static_cast<int>(repairs.size()))
        RunInSlot(12, CoDisplayNextRepair(item, count));
    else
        RunInSlot(12, CoCompleteChapter(item));
}

engine::Routine RepairController::CoDisplayNextRepair(Repair* finished, int count) {
    displayingNext_ = true;
    engine::Log::Info("Display new repair");
    auto introDone = std::make_shared<bool>(false);
    auto effectDone = std::make_shared<bool>(false);
    if (hooks.showStoryButtons) hooks.showStoryButtons(true);
    // The count is tested first, so the conversation starts only at a matching milestone. If it
    // does not play, the wait is skipped.
    if (dataConversation.MilestoneMatches(count) &&
        PlayConversation(dataConversation.conversionCompleteSomeRepair.conversations,
                         [introDone] { *introDone = true; })) {
        std::function<bool()> talked = [introDone] { return *introDone; };
        co_await engine::WaitUntil(talked);
    }
    // Without a flight hook the flag is set directly; otherwise the wait below would never end.
    if (hooks.rewardFlight)
        hooks.rewardFlight(finished, false, [effectDone] { *effectDone = true; });
    else
        *effectDone = true;
    *introDone = true;
    std::function<bool()> both = [introDone, effectDone] { return *introDone && *effectDone; };
    co_await engine::WaitUntil(both);
    OnPlayStoryGameplay();
    if (IsRepairing)
        TrackingController::DecorItemStartTracking(
            ItemKey(GetDecorData().indexCurrentStory, IsRepairing->indexItem));
    displayingNext_ = false;
    // Comes last, so the next items are already in place when a milestone chest opens.
    OnShowReward();
}

// Strictly in order: the reward flight lands, the closing conversation ends, then the win display
// opens.
engine::Routine RepairController::CoCompleteChapter(Repair* finished) {
    auto arrived = std::make_shared<bool>(false);
    if (hooks.rewardFlight)
        hooks.rewardFlight(finished, true, [arrived] { *arrived = true; });
    else
        *arrived = true;
    std::function<bool()> landed = [arrived] { return *arrived; };
    co_await engine::WaitUntil(landed);
    auto talked = std::make_shared<bool>(false);
    OnIntroCompleteStory([talked] { *talked = true; });
    std::function<bool()> over = [talked] { return *talked; };
    co_await engine::WaitUntil(over);
    OnDisplayWinStory();
}

void RepairController::OnShowReward() {
    // IsRepairing is the first unfinished item, so items are built in list order and this index
    // equals the number built. With items 0 to 2 done it is 3, which is compared with the three
    // milestones.
    int count = FirstUnfinishedIndex();
    const std::vector<int>& need = config.requireForReward;
    if (need.size() < 3) {
        engine::Log::Warning("story: requireForReward needs three entries; no milestone chest");
        return;
    }
    if (count == need[0])
        RewardIron();
    else if (count == need[1])
        RewardSilver();
    else if (count == need[2])
        RewardGold();
}

void RepairController::ShowReward(int typeChest, std::vector<ItemValue> items, std::function<void()> closed) {
    if (UIController* ui = UIController::Instance())
        ui->ShowRewardScreen(typeChest, std::move(items), std::move(closed));
}

void RepairController::RewardIron() {
    // One random booster line, added to the balance before the screen opens, so the payment does
    // not depend on the screen being shown or closed.
    const ItemValue line = BoosterLines()[static_cast<std::size_t>(engine::Random::Range(0, 3))];
    if (DataControl* store = DataControl::Instance()) store->AddResource(line.id, line.number, true);
    GetDecorData().currentReward = 1;
    SaveData(this);
    ShowReward(1, {line});
}

void RepairController::RewardSilver() {
    std::vector<ItemValue> lines = BoosterLines();
    // Drops one random line of the three; the other two are paid and shown.
    lines.erase(lines.begin() + engine::Random::Range(0, 3));
    if (DataControl* store = DataControl::Instance())
        for (const ItemValue& line : lines) store->AddResource(line.id, line.number, true);
    GetDecorData().currentReward = 2;
    SaveData(this);
    ShowReward(2, lines);
}

void RepairController::RewardGold() {
    // Shown only: the chapter chest pays these same lines.
    GetDecorData().currentReward = 3;
    SaveData(this);
    ShowReward(3, ChapterChest());
}

void RepairController::OnIntroCompleteStory(std::function<void()> complete) {
    if (id == IDScene::Scene1)
        TrackingController::AdjustTrackEvent("complete_decor_chapter_1", Helper::GetCurrentLevel());
    // PlayConversation takes its callback by value and drops it when nothing plays. The shared
    // holder keeps complete reachable from both paths, and only one of them runs it.
    auto done = std::make_shared<std::function<void()>>(std::move(complete));
    if (!PlayConversation(dataConversation.conversationsEndGame, [done] {
            if (*done) (*done)();
        }))
        if (*done) (*done)();
}

void RepairController::OnDisplayWinStory() {
    // A win popup replaces the direct reward: when the hook is set, nothing is paid here.
    if (hooks.winPopup)
        hooks.winPopup();
    else
        DisplayDoneStoryReward();
}

void RepairController::DisplayDoneStoryReward() {
    std::vector<ItemValue> lines = ChapterChest();
    if (DataControl* store = DataControl::Instance())
        for (const ItemValue& line : lines) store->AddResource(line.id, line.number, true);
    GetDecorData().currentReward = 3;
    SaveData(this);
    engine::Ref<RepairController> self(this);
    // The screen may be closed after the chapter is gone, so the callback checks the reference
    // before going home.
    ShowReward(3, lines, [self] {
        if (self) self->OnBackHome();
    });
}
