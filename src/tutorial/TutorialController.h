// Runs the in-level tutorials. One per app: the first one made (with the first level scene) moves
// to the persistent scene and keeps the tutorial assets of "Json/Tutorials" (TutorialTable) on the
// event bus for the whole run; a later one (every level scene brings one) discards itself without
// touching the first one's registrations.
//
// `tutorialIsActive` is the global tutorial flag: while it is set, the board and the offered-stack
// tray take input only on what the running tutorial marked, an armed booster cannot be put away
// and the idle count stands still. The level hand and a step sequence set it; it clears when they
// are destroyed.
#pragma once

#include <memory>
#include <vector>

#include "shell/GameEvent.h"
#include "shell/Singleton.h"

class HandTutorialEvent;

class TutorialController : public PersistentSingleton<TutorialController> {
  public:
    static constexpr const char* FirstTimeInitKey = "FirstTimeInitGameEvent";

    // Whether a tutorial currently limits what the player may touch.
    static bool IsTutorialActive() { return Instance() && Instance()->tutorialIsActive; }
    static void SetTutorialActive(bool active) {
        if (TutorialController* c = Instance()) c->tutorialIsActive = active;
    }

    void OnStart() override { Init(); }
    void OnDestroy() override;

    // The first run on a device resets every tutorial once; then the events go on the bus once.
    // Events not set before the controller first runs are read from the content table.
    void Init();
    void InitEvent();
    // Every event that is not completed joins the bus.
    void RegisterEvent();
    // Every event leaves the bus; a completed one is saved as done first.
    void UnregisterEvent();

    // The level hand asset (its idle wait serves the idle timer), or null.
    const HandTutorialEvent* HandEvent() const;

    std::vector<std::shared_ptr<GameEvent>> registerEvents;
    bool loadFromContent = true;  // tests that hand-build their events turn this off
    bool hasInit = false;
    bool tutorialIsActive = false;

  private:
    bool registered_ = false;
};
