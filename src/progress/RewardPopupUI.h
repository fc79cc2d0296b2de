// A titled single-item reward popup (a booster unlock). It credits its rewards itself: at once, or
// when it closes with claimAfterClose.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "progress/ItemValue.h"
#include "shell/UICanvas.h"

class RewardPopupUI : public Popup {
public:
    using Popup::Setup;
    void Setup(const std::string& title, const std::string& itemName, const std::string& desc,
               std::vector<ItemValue> reward, std::function<void()> action, bool claimAfterClose);
    // Credits (when claimAfterClose), announces OnClaimReward, runs the close action and destroys
    // the popup at once.
    void Hide() override;

    std::string title, itemName, desc;
    std::vector<ItemValue> reward;
    std::function<void()> onCloseAction;
    bool claimAfterClose = false;

private:
    void Credit();
    void SetLabel(const char* path, const std::string& value);
};

// The chest reward screen: shows items the caller has already credited (or credits in its
// completion callback). Closing fades it out, then runs the callback and destroys the screen.
class RewardUI : public UICanvas {
public:
    using UICanvas::Setup;
    void Setup(int typeChest, std::vector<ItemValue> items, std::function<void()> onComplete);
    void OnClickHide();

    int typeChest = 0;
    std::vector<ItemValue> items;
    std::function<void()> onComplete;
    bool IsOnAnimated = false;
};
