// A titled single-item reward popup (a booster unlock). It credits its rewards itself: at once, or
// when it closes with claimAfterClose. While it is open the board does not accept play.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "progress/rewards/RewardUI.h"
#include "progress/store/ItemValue.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

class RewardPopupUI : public Popup {
  public:
    engine::ui::Text* title = nullptr;
    engine::ui::Text* itemName = nullptr;
    engine::ui::Text* desc = nullptr;
    engine::ui::Text* number = nullptr;
    engine::ui::Image* icon = nullptr;
    std::vector<ItemValue> reward;
    std::function<void()> onCloseAction;
    bool claimAfterClose = false;

    using Popup::Setup;
    void Setup(const std::string& title, const std::string& itemName, const std::string& desc,
               std::vector<ItemValue> reward, std::function<void()> action, bool claimAfterClose);
    // Credits (when claimAfterClose), announces OnClaimReward, runs the close action and destroys
    // the popup at once.
    void Hide() override;

  private:
    void Credit();
    bool closed_ = false;
    bool resumePlay_ = false;  // play was running when the popup opened
};

namespace engine {
class Object;
}
engine::Object* BuildRewardPopupUI(engine::Object* parent, int sortOrder);
engine::Object* BuildRewardUI(engine::Object* parent, int sortOrder);
