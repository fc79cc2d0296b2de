// The home screen's story button: the chapter's progress ("{0}/{1}" and a bar), a badge with how
// many items the balance can pay for, and the way into repair mode; once every item is finished it
// opens the chapter list instead.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Listeners.h"
#include "engine/core/Ref.h"
#include "shell/Singleton.h"
#include "story/repair/StoryComponent.h"

namespace engine::ui {
class Image;
class Text;
class Button;
}  // namespace engine::ui
class ListStoryPopup;

class ButtonPlayStory : public Singleton<ButtonPlayStory, StoryComponent> {
  public:
    static constexpr int MaxBadge = 4;

    engine::Ref<ListStoryPopup> listStoryPopup;
    std::function<ListStoryPopup*()> listTemplate;
    engine::Object* notify = nullptr;
    engine::ui::Text* txtAmountCanRepair = nullptr;
    engine::ui::Image* progressBar = nullptr;
    engine::ui::Text* txtDoneRepair = nullptr;
    engine::Object* helpObject = nullptr;
    engine::Object* newStoryObject = nullptr;
    // Receives the callback that re-enters the story screen once the new chapter is loaded.
    engine::Listeners<std::function<void()>> loadNewStory;
    std::vector<int> requestValueRepairs;

    // The badge number for the unfinished items' costs (in item order) and a balance.
    static int BadgeNumber(std::vector<int> costs, int balance);

    // Progress, badge and which of the two objects shows (also 0.15 s after it is enabled).
    void SetUp();
    void OnClick();
    void OpenList();
    void LoadNewStory();
    int badge() const { return badge_; }

    void OnEnable() override;

  private:
    engine::Routine CoSetUp();
    int badge_ = 0;
};

namespace engine {
class Object;
}
// The story button on the home canvas.
ButtonPlayStory* BuildButtonPlayStory(engine::Object* homeCanvas);
