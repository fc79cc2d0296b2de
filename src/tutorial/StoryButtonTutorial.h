// The home screen's story tutorial: until the player has once tapped the story button through it,
// a hand bobs over that button with the story's line ("Json/story_config" firstStoryTutorial)
// whenever the home screen is up with hammers to spend (the story in repair mode, or nothing to
// build with, shows none). The player's own tap on the button completes it
// (StoryTutorialController::SetDoneTutClickStory); the story entering by itself does not.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Object;
namespace ui {
class Text;
}
}  // namespace engine

class StoryButtonTutorial : public engine::Component {
  public:
    static constexpr float ShowAfterSeconds = 0.5f;

    engine::Object* hand = nullptr;    // over the button, pointing down at it
    engine::Object* bubble = nullptr;  // the line beside it
    engine::ui::Text* line = nullptr;

    // Whether the hand should show now.
    static bool Wanted();
    bool showing() const;

    void OnFrame() override;
    // The story button was pressed by the player.
    void OnStoryButton();

  private:
    void Show(bool on);
    int bobTween_ = 0;
    float wantedFor_ = 0;
};

namespace engine::ui {
class Button;
}
// Adds the tutorial to the story button (hand, line and the press that completes it).
StoryButtonTutorial* AddStoryButtonTutorial(engine::ui::Button* storyButton);
