// The chapter list: every configured chapter as an entry (the first at the bottom), the coming-soon
// entry at the top. Shown, it plays the current chapter's completion and the next one's unlocking,
// with closing and scrolling held back until those are over.
#pragma once

#include <functional>
#include <vector>

#include "engine/time/Routine.h"
#include "shell/UICanvas.h"

namespace engine::ui {
class Button;
class ScrollRect;
class RectTransform;
}  // namespace engine::ui
class InforElementStoryUI;
class InforStoryComingSoon;

class ListStoryPopup : public Popup {
  public:
    static constexpr float EntryHeight = 470;

    std::function<void()> completeHelp;   // handed to every entry: the list closes
    std::function<void()> loadNewStory;   // handed to every entry: the new chapter loads
    std::function<void()> currentAction;  // the story button's LoadNewStory
    engine::ui::Button* btnClose = nullptr;
    engine::ui::ScrollRect* scrollRect = nullptr;
    std::vector<InforElementStoryUI*> listInfor;
    InforStoryComingSoon* storyComingSoon = nullptr;
    engine::ui::RectTransform* tfEmpty = nullptr;
    int beforeIndexStory = 0;
    int nextIndexStory = 0;
    bool initDone = false;

    // Creates the entries once.
    void Init();
    void Show() override;
    void Hide() override;
    bool closable() const { return closable_; }
    bool completing() const { return completing_; }
    void SetClosable(bool closable);

    // The offset that brings the entry at this place from the top (0: the coming-soon entry) to
    // the middle of the view.
    float SlotOffset(int position) const;

  private:
    void RunCompletion(bool continuing);
    engine::Routine CoComplete(bool continuing);
    void Layout();
    bool closable_ = true;
    bool completing_ = false;
};

namespace engine {
class Object;
}
engine::Object* BuildListStoryPopup(engine::Object* parent, int sortOrder);
