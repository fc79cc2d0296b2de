// The base of every story component: the configuration service, the story tutorial service, a
// vibration service (it does nothing: the story's hammer hits are felt through the build button's
// pulses), the saved story progress, the hammer balance, saving, and one routine per slot (a new
// routine in a slot stops the one before it).
#pragma once

#include <map>

#include "engine/core/Component.h"
#include "story/StoryData.h"
#include "story/data/StoryConfigService.h"

class StoryTutorialController;

class StoryVibrate {
  public:
    void Vibrate(float duration, float delay, float strength) { (void)duration, (void)delay, (void)strength; }
};

class StoryComponent : public engine::Component {
  public:
    static constexpr const char* Hammers = "c_5";

    StoryConfigService* storyConfig() const { return StoryConfigService::Instance(); }
    StoryTutorialController* storyTutorialController() const;
    StoryVibrate& storyVibrate() { return vibrate_; }

    // The StoryData inside the player's GameData (a stand-in record when no store exists).
    static StoryData& GetDecorData();
    // The hammer balance, "c_5".
    static int GetMaterial();
    // Saves the player store; the invoker is only for the log.
    static void SaveData(const void* invoker = nullptr);

  protected:
    // Runs `routine` in `slot`, stopping the slot's earlier routine first.
    void RunInSlot(int slot, engine::Routine routine);
    void StopSlot(int slot);

  private:
    std::map<int, engine::RoutineHandle> slots_;
    StoryVibrate vibrate_;
};
