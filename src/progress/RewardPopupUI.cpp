/*
 * Runs two reward screens that differ in who pays. The popup credits the store itself, in Setup or
 * in Hide depending on claimAfterClose, while the chest screen only displays items and leaves any
 * payment to its caller. Both take their callback out of the member before calling it and destroy
 * themselves last.
 */
#include "progress/RewardPopupUI.h"

#include "engine/Object.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/DataControl.h"
#include "progress/PrefInfo.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"

void RewardPopupUI::SetLabel(const char* path, const std::string& value) {
    if (engine::Object* o = object().Find(path))
        if (auto* t = o->Get<engine::ui::Text>()) t->text = value;
}

void RewardPopupUI::Setup(const std::string& t, const std::string& name, const std::string& d,
                          std::vector<ItemValue> rewards, std::function<void()> action, bool afterClose) {
    title = t;
    itemName = name;
    desc = d;
    SetLabel("Content/Title", title);
    SetLabel("Content/ItemName", itemName);
    SetLabel("Content/Desc", desc);
    // Has to come before the move below empties the list. Only the first reward's number is
    // displayed, though Credit pays out every line.
    if (!rewards.empty()) SetLabel("Content/Number", std::to_string(rewards.front().number));
    reward = std::move(rewards);
    onCloseAction = std::move(action);
    claimAfterClose = afterClose;
    if (!claimAfterClose) Credit();
    PrefInfo::SetTutorialShowed(Helper::GetCurrentLevel());
}

void RewardPopupUI::Credit() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    for (const auto& line : reward) store->AddResource(line.id, line.number, true);
}

void RewardPopupUI::Hide() {
    if (claimAfterClose) Credit();
    claimAfterClose = false;  // a second close credits nothing more
    Publish(GameEventType::OnClaimReward, {MessageValue(Helper::GetCurrentLevel())});
    // Moved out and cleared before the call, so an action that closes the popup again cannot run
    // twice.
    auto action = std::move(onCloseAction);
    onCloseAction = nullptr;
    if (action) action();
    DestroyImmediately();
}

void RewardUI::Setup(int type, std::vector<ItemValue> list, std::function<void()> done) {
    typeChest = type;
    items = std::move(list);
    onComplete = std::move(done);
}

void RewardUI::OnClickHide() {
    // Further clicks during the fade are ignored, so the callback is not started again.
    if (IsOnAnimated) return;
    IsOnAnimated = true;
    // The fade finishes later, when the screen may be gone, so the lambda holds a Ref and checks
    // it.
    engine::Ref<RewardUI> self(this);
    auto finish = [self] {
        RewardUI* screen = self.get();
        if (!screen) return;
        auto done = std::move(screen->onComplete);
        screen->onComplete = nullptr;
        if (done) done();
        // The callback may itself have destroyed the screen, so the Ref is looked up again.
        if (RewardUI* still = self.get()) still->DestroyImmediately();
    };
    if (canvasGroup) engine::ui::Fade(canvasGroup, 0, 0.25f).OnComplete(finish);
    else finish();
}
