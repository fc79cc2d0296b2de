// The screen factory of a scene: each screen is made from its template on first use and kept; the
// lose-life and out-of-energy popups are new copies each time.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"
#include "progress/store/ItemValue.h"
#include "shell/Singleton.h"

namespace engine {
class Object;
}
struct LevelInformation;
class GameplayUI;
class EndUI;
class SettingPopup;
class DailyRewardUI;
class WeeklyQuestUI;
class RewardPopupUI;
class NotificationPopup;
class RewardUI;
class HomeUI;

class UIController : public Singleton<UIController> {
  public:
    // Builds a screen's object tree under `parent` (null: the scene root) and returns its root.
    using Template = std::function<engine::Object*(engine::Object* parent)>;
    // Screens are held weakly: a popup that destroyed itself reads as missing and is made anew.

    Template playUIObject, endUIObject, settingUIObject, dailyRewardUIObject, weeklyQuestUIObject,
        rewardPopupObject, notiPopupObject, rewardUIObject, notiLoseLife, GetLifePopup;

    engine::Ref<GameplayUI> gameplayUI;
    engine::Ref<EndUI> endUI;
    engine::Ref<SettingPopup> settingUI;
    engine::Ref<DailyRewardUI> dailyRewardUI;
    engine::Ref<WeeklyQuestUI> weeklyQuestUI;
    engine::Ref<RewardPopupUI> rewardPopup;
    engine::Ref<NotificationPopup> notificationPopup;
    engine::Ref<RewardUI> rewardUI;

    engine::Camera* cameraUI = nullptr;
    engine::Object* root = nullptr;
    HomeUI* homeUI = nullptr;
    engine::Object* levelBreakImage = nullptr;
    engine::Object* attractor = nullptr;

    engine::Object* Root();

    void ShowPlayUI(int id, const LevelInformation* levelInfo);
    void ShowEndUI();
    void ShowEndGame(bool isWin);
    void ShowSettingUI();
    void ShowDailyRewardUI();
    void ShowWeeklyRewardUI();
    void ShowRewardPopup(const std::string& title, const std::string& itemName, const std::string& des,
                         std::vector<ItemValue> reward, std::function<void()> taskOnClose,
                         bool claimAfterClose);
    void ShowNoti(const std::string& title, const std::string& des, std::function<void()> taskOnClose);
    void ShowRewardScreen(int typeChest, std::vector<ItemValue> itemValues, std::function<void()> action);
    void ShowNotiLoseLife(std::function<void()> action, const std::string& text, bool reset);
    void ShowBuyEnergyUI();
    void ReStartLevel();
    void SkipLevel();
    void BreakPiecesEff(int id, engine::Vec3 screenPos, int a);

  private:
    // Creates from the template on first use and keeps the screen component.
    template <typename T>
    T* CreateOnce(engine::Ref<T>& slot, const Template& tmpl, engine::Object* parent);
};
