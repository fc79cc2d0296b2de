// The story screen's loader: brings the saved progress in line with the configuration when it is
// created, loads the current chapter's scene asset ("Stories/" + the chapter id's name) under the
// story holder, reconciles the saved item lists with the chapter's items and hands the chapter the
// story screen's effects and popups.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Listeners.h"
#include "engine/core/Ref.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryComponent.h"

class StoryLoad : public StoryComponent {
  public:
    bool useNewData = false;  // a development reset: a new player's story on every load
    engine::Object* tfStory = nullptr;
    engine::Listeners<> startEvent;
    StoryHooks hooks;
    std::function<ConversationPlayer*()> conversationTemplate;
    std::function<StoryIntroPopup*()> introTemplate;
    // Raised after every load with the chapter loaded (null when it could not be loaded).
    engine::Listeners<RepairController*> loaded;

    RepairController* GetCurrentStory() const { return current_.get(); }
    // One DoneStory per configured chapter; a finished current chapter shows every item finished.
    void HandleDataStory();
    void LoadCurrentStory(const std::function<void()>& completeIntro);
    void LoadNewStory(const std::function<void()>& changeState) { LoadCurrentStory(changeState); }
    void OnPlayStoryGameplay();
    void OnBackToStoryHome();
    void OnIntroBeginGameplay();
    const std::string& lastError() const { return lastError_; }

    void OnCreate() override;
    void OnStart() override;

  private:
    engine::Ref<RepairController> current_;
    std::string lastError_;
};
