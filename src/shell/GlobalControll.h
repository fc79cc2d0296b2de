// Run-wide state: the current screen stage. One per run; survives scene changes.
#pragma once

#include <cstdint>

#include "shell/Singleton.h"

enum class ScreenStage : int32_t { None = 0, Home = 1, InGame = 2 };

class GlobalControll : public PersistentSingleton<GlobalControll> {
  public:
    static inline ScreenStage CurrentStage = ScreenStage::None;
    void OnStart() override;
};

// Marks an object that survives scene changes; a second copy destroys itself.
class DontDestroyController : public PersistentSingleton<DontDestroyController> {};

// The bootstrap screen: waits 3 s, then loads "Splash".
class Bootstrap : public engine::Component {
  public:
    float waitSeconds = 3;
    void OnStart() override;

  private:
    engine::Routine Run();
};
