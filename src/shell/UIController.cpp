/*
 * Makes screens from templates when they are asked for. Most Show methods go through CreateOnce,
 * which returns the live screen or builds one, and then fill and show it; when no screen can be
 * made they return quietly. StageControl calls in here for the end screen and the out-of-energy
 * popup, and the restart goes back the other way.
 */
#include "shell/UIController.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "progress/rewards/ProgressScreens.h"
#include "progress/rewards/RewardPopupUI.h"
#include "shell/StageControl.h"
#include "ui/end/EndUI.h"
#include "ui/hud/GameplayUI.h"
#include "ui/settings/SettingPopup.h"
#include "ui/widgets/NotificationPopup.h"

// Without an assigned root, screens are built under this component's own object.
engine::Object* UIController::Root() {
    return root ? root : &object();
}

template <typename T>
T* UIController::CreateOnce(engine::Ref<T>& slot, const Template& tmpl, engine::Object* parent) {
    // An object marked for destruction still exists until the end of the frame, so a live
    // reference alone is not enough: reusing it would show a screen that is about to vanish.
    if (T* live = slot.get(); live && !live->object().IsPendingDestroy()) return live;
    slot = nullptr;
    if (!tmpl) {
        engine::Log::Error(std::string("UIController: no template for ") + typeid(T).name());
        return nullptr;
    }
    engine::Object* made = tmpl(parent);
    if (!made) return nullptr;
    // The component may sit anywhere in the built tree, so it is searched for rather than taken
    // from the root.
    slot = made->GetInChildren<T>(true);
    if (!slot)
        engine::Log::Error(std::string("UIController: the template did not make a ") + typeid(T).name());
    return slot.get();
}

void UIController::ShowPlayUI(int id, const LevelInformation* levelInfo) {
    if (!CreateOnce(gameplayUI, playUIObject, Root())) return;
    gameplayUI->object().SetAsFirstSibling();  // behind every other screen
    // Runs on every call, so a screen kept from an earlier level is given the new level's data
    // before it is shown.
    gameplayUI->Setup(id, levelInfo);
    gameplayUI->Show();
}

void UIController::ShowEndUI() {
    if (CreateOnce(endUI, endUIObject, Root())) endUI->Show();
}

void UIController::ShowEndGame(bool isWin) {
    ShowEndUI();
    // ShowEndUI may have failed to make the screen, hence the check. The result is set after Show,
    // so the end screen must accept Setup while already visible.
    if (endUI) endUI->Setup(isWin);
}

void UIController::ShowSettingUI() {
    if (CreateOnce(settingUI, settingUIObject, Root())) settingUI->Show();
}

void UIController::ShowDailyRewardUI() {
    if (CreateOnce(dailyRewardUI, dailyRewardUIObject, Root())) dailyRewardUI->Show();
}

void UIController::ShowWeeklyRewardUI() {
    if (CreateOnce(weeklyQuestUI, weeklyQuestUIObject, Root())) weeklyQuestUI->Show();
}

void UIController::ShowRewardPopup(const std::string& title, const std::string& itemName,
                                   const std::string& des, std::vector<ItemValue> reward,
                                   std::function<void()> taskOnClose, bool claimAfterClose) {
    if (!CreateOnce(rewardPopup, rewardPopupObject, Root())) return;
    rewardPopup->Show();
    // If the popup is still live, this sets up the same instance again with the new reward and
    // close action; no second popup is stacked or queued.
    rewardPopup->Setup(title, itemName, des, std::move(reward), std::move(taskOnClose), claimAfterClose);
}

void UIController::ShowNoti(const std::string& title, const std::string& des,
                            std::function<void()> taskOnClose) {
    if (!CreateOnce(notificationPopup, notiPopupObject, Root())) return;
    notificationPopup->Setup(title, des, std::move(taskOnClose));
    notificationPopup->Show();
}

void UIController::ShowRewardScreen(int typeChest, std::vector<ItemValue> itemValues,
                                    std::function<void()> action) {
    // The null parent puts this screen outside Root(), so it does not take part in the sibling
    // order of the others.
    if (!CreateOnce(rewardUI, rewardUIObject, nullptr)) return;  // at the scene root
    rewardUI->Setup(typeChest, std::move(itemValues), std::move(action));
    rewardUI->Show();
}

void UIController::ShowNotiLoseLife(std::function<void()> action, const std::string& text, bool reset) {
    // The copy is not stored in a slot, so two calls give two popups and each has to close itself.
    if (!notiLoseLife) return;
    engine::Object* made = notiLoseLife(Root());
    auto* popup = made ? made->GetInChildren<NotificationLoseLife>(true) : nullptr;
    if (!popup) return;
    popup->Setup(std::move(action), text, reset);
    popup->Show();
}

void UIController::ShowBuyEnergyUI() {
    if (!GetLifePopup) return;
    engine::Object* made = GetLifePopup(Root());
    if (auto* popup = made ? made->GetInChildren<OutOfEnergyPopup>(true) : nullptr) popup->Show();
}

void UIController::ReStartLevel() {
    if (StageControl* stage = StageControl::Instance()) stage->ReStart();
}

// Opens the end screen directly, past StageControl::End: callEnd stays as it was and CoEndUI pays
// nothing.
void UIController::SkipLevel() {
    ShowEndGame(true);
}

// Does not create the gameplay screen; with none live the effect is dropped.
void UIController::BreakPiecesEff(int id, engine::Vec3 screenPos, int a) {
    if (gameplayUI) gameplayUI->BreakPiece(cameraUI, id, screenPos, a);
}
