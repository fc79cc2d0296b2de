// One loaded chapter: its items in build order, its conversations, the flow from one repair to the
// next, the milestone chests and the chapter's end. Made by the chapter builder from the chapter's
// scene asset and handed its effects and popups by the loader (StoryLoad).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "progress/store/ItemValue.h"
#include "story/data/IDScene.h"
#include "story/data/ScriptableConversation.h"
#include "story/data/StoryDataConfig.h"
#include "story/repair/StoryComponent.h"

class Repair;
class ConversationPlayer;
class StoryIntroPopup;

// What the story screen lends the chapter.
struct StoryHooks {
    std::function<void(Repair*)> hammerFlight;  // one hammer flies into the item's marker
    std::function<void()> notEnoughHammers;     // the not-enough-hammers popup
    std::function<void(bool)> showStoryButtons;
    // A star flies from the item to the reward track: its next marker, or its end.
    std::function<void(Repair*, bool toEnd, std::function<void()> done)> rewardFlight;
    std::function<void()> winPopup;
    std::function<void()> backHome;  // leave repair mode
};

class RepairController : public StoryComponent {
  public:
    static constexpr int DefaultMaxDisplayRepair = 4;

    IDScene id = static_cast<IDScene>(0);
    std::vector<Repair*> repairs;
    // Templates; empty when the chapter has none.
    std::function<StoryIntroPopup*()> introBeginStory;
    std::function<ConversationPlayer*()> introBeginGameplay;
    int maxDisplayRepair = DefaultMaxDisplayRepair;
    StoryDataConfig config;
    ScriptableConversation dataConversation;
    engine::Ref<ConversationPlayer> introGameplay;
    StoryHooks hooks;
    Repair* IsRepairing = nullptr;
    bool isCutSceneDone = false;

    // --- the loader's calls ---
    void OnSetUp(const std::function<void()>& completeIntro);
    // Items from the saved lists, as the home screen shows them.
    void OnSetUpRepair();
    // A fresh chapter: every item with its index and cost, unrepaired.
    void OnSetUpFresh();
    // The saved lists brought to this chapter's item count.
    std::vector<bool> GetNewListRepairs() const;
    std::vector<int> GetNewListProgress() const;

    // --- repair mode ---
    // The repair view opened: the opening conversation first if it was never seen.
    void OnEnterRepairView();
    void OnPlayStoryGameplay();
    void OnIntroBeginGameplay(std::function<void()> completeFinish);
    void OnRepair(bool isRepairing);
    void OnBackToStoryHome();
    void OnHiddenStoryRepair();
    void OnBackHome();

    // --- an item's unlock ---
    void FlyHammerTo(Repair* item);
    void OnUnlockStarted(Repair* item);
    void OnThankYouAndLoadNewRepair(Repair* item);
    void OnShowReward();
    void RewardIron();
    void RewardSilver();
    void RewardGold();
    void OnIntroCompleteStory(std::function<void()> complete);
    void OnDisplayWinStory();
    // The chapter chest, after the win popup: 3 of each booster and 15 minutes of unlimited lives.
    void DisplayDoneStoryReward();

    int FinishedCount() const;
    // The index of the first unfinished item, 0 when every item is finished.
    int FirstUnfinishedIndex() const;
    bool IsComplete() const;
    // "2_3": chapter number and item number, both from 1.
    static std::string ItemKey(int chapterIndex, int itemIndex);
    bool conversationOpen() const;
    bool displayingNext() const { return displayingNext_; }

    static std::vector<ItemValue> ChapterChest();

    void OnDestroy() override;

  private:
    engine::Routine CoIntroStory(std::function<void()> completeIntro);
    engine::Routine CoIntroBeginGameplay(std::function<void()> completeFinish);
    engine::Routine CoDisplayNextRepair(Repair* finished, int count);
    engine::Routine CoCompleteChapter(Repair* finished);
    // Opens the conversation player on `lines`; false when the chapter has no player or no lines.
    bool PlayConversation(const std::vector<Conversation>& lines, std::function<void()> done);
    void ShowReward(int typeChest, std::vector<ItemValue> items, std::function<void()> closed = {});

    bool displayingNext_ = false;
};
