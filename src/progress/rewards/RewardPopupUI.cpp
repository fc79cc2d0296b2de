/*
 * Shows a reward, pauses the running level meanwhile and credits the items once, either as the
 * popup is set up or as it closes. Setup fills the labels and picks the moment of payment; Hide
 * pays if still due, publishes the claim, runs the caller's action, resumes play and destroys the
 * popup.
 */
#include "progress/rewards/RewardPopupUI.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "progress/store/PrefInfo.h"
#include "puzzle/board/GameController.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"

void RewardPopupUI::Setup(const std::string& t, const std::string& name, const std::string& d,
                          std::vector<ItemValue> rewards, std::function<void()> action, bool afterClose) {
    if (GameController* game = GameController::Instance()) {
        // Setup may run again before closing, when isGamePlaying is already false; the "or" keeps
        // the earlier true, so play still resumes.
        resumePlay_ = resumePlay_ || game->isGamePlaying;
        game->isGamePlaying = false;
    }
    if (title) title->text = t;
    if (itemName) itemName->text = name;
    if (desc) desc->text = d;
    // The icon and number show the first item alone, though Credit pays the full list. An empty
    // list leaves both as they were.
    if (!rewards.empty()) {
        if (icon) {
            icon->shape = engine::ui::ImageShape::Icon;
            icon->icon = rewards.front().id;
        }
        if (number) number->text = std::to_string(rewards.front().number);
    }
    reward = std::move(rewards);
    onCloseAction = std::move(action);
    claimAfterClose = afterClose;
    closed_ = false;
    if (!claimAfterClose) Credit();
    PrefInfo::SetTutorialShowed(Helper::GetCurrentLevel());
}

void RewardPopupUI::Credit() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    for (const auto& line : reward) store->AddResource(line.id, line.number, true);
}

void RewardPopupUI::Hide() {
    if (closed_) return;  // a second close credits nothing more
    closed_ = true;
    if (claimAfterClose) Credit();
    Publish(GameEventType::OnClaimReward, {MessageValue(Helper::GetCurrentLevel())});
    auto action = std::move(onCloseAction);
    onCloseAction = nullptr;
    if (action) action();
    // Play resumes after the action, and just when Setup had found it running.
    if (GameController* game = GameController::Instance(); game && resumePlay_) game->isGamePlaying = true;
    resumePlay_ = false;
    DestroyImmediately();
}
