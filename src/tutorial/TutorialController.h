// Runs the in-level tutorials and idle hints. The tutorial steps arrive with the tutorial work;
// until then no tutorial is ever active.
#pragma once

#include "shell/Singleton.h"

class TutorialController : public Singleton<TutorialController> {
  public:
    // Whether a tutorial currently limits what the player may touch.
    static bool IsTutorialActive() { return Instance() && Instance()->tutorialIsActive; }

    void Init();

    bool tutorialIsActive = false;
};
