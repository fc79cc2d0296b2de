// The story's tutorial service: its flags in StoryData and the first-repair hints. When it first
// runs, a player who never had the story-button tutorial gets the first-repair tutorial marked done
// too (the two come as a pair); otherwise its display goes to its default state.
#pragma once

#include "shell/Singleton.h"

class StoryTutorialController : public Singleton<StoryTutorialController> {
  public:
    bool IsDoneTutFirstRepair() const;
    bool IsDoneTutClickStory() const;
    // The home screen's story-button tutorial was tapped.
    void SetDoneTutClickStory();
    void SetDoneTutFirstRepair();
    // The first time ever an unfinished item is shown: the info panel about hammers (funnel step 7).
    void ShowInfoPanelOnce();
    bool defaultState() const { return defaultState_; }

    void OnStart() override;

  private:
    bool defaultState_ = false;
};
