// The chest reward screen: a list of items, behind a chest the player taps open (chest types 1
// iron, 2 silver, 3 gold, and the reward screens' own types) or shown at once (type 0). It only
// displays: whoever opens it has credited the items already, or credits them in its callback.
//
// Its states are the chest (state 0) and one items screen per item count (state k + 1 shows k + 1
// items, _screens[k]).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/present/Animator.h"
#include "engine/present/StateMachine.h"
#include "engine/time/Routine.h"
#include "progress/store/ItemValue.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class Button;
class Image;
class Text;
}  // namespace engine::ui

class RewardUIElement : public engine::Component {
  public:
    engine::ui::Image* itemSprite = nullptr;
    engine::ui::Text* value = nullptr;

    // The amount as shown: the number, with " mins" for minutes of unlimited lives ("c_2").
    static std::string ValueText(const ItemValue& item);
};

class RewardUIScreen : public engine::Component {
  public:
    std::vector<RewardUIElement*> rewardUIElement;

    // Icons and amounts into the slots; every slot starts hidden.
    void Fill(const std::vector<ItemValue>& items);
    int FilledCount() const { return filled_; }
    // When shown: the reward sound, then the filled slots scale in one by one, 0.1 s apart.
    void OnEnable() override;

  private:
    engine::Routine CoShowSlots();
    int filled_ = 0;
};

class RewardUI : public UICanvas {
  public:
    static constexpr int ChestState = 0;
    static constexpr float OpenSeconds = 2.0f;

    engine::StateMachine* states = nullptr;
    std::vector<RewardUIScreen*> _screens;
    engine::Animator* _chest = nullptr;      // "shake" (loops) and "open"
    engine::ui::Image* chestSkin = nullptr;  // drawn by the chest type's icon
    std::vector<ItemValue> items;
    bool IsOnAnimated = false;  // an opening is running
    std::function<void()> onComplete;
    int typeChest = 0;

    using UICanvas::Setup;
    void Setup(int typeChest, std::vector<ItemValue> items, std::function<void()> onComplete);
    // The chest was tapped: opens it once, then shows the items after OpenSeconds.
    void OnClickShow();
    // Fades out, destroys the screen, then runs the callback.
    void OnClickHide();
    // The chest while it waits to be opened, else the showing items screen's Collect.
    engine::ui::Button* CloseControl() override;

    // The items screen for this many items (the last one when there are more), or -1 for none.
    int ScreenIndexFor(std::size_t count) const;
    int openCount() const { return openCount_; }
    // The chest skin's icon name for a chest type.
    static std::string ChestIcon(int typeChest);

  private:
    engine::Routine CoOpen();
    void ShowItems();
    int screen_ = -1;
    int openCount_ = 0;
    bool closing_ = false;
};
