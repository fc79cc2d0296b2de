// Scene changes with the additive "Loading" overlay (and a window for an app-open ad). One per
// run; survives scene changes.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

class SceneController : public PersistentSingleton<SceneController> {
  public:
    static constexpr const char* LOADING_SCENE = "Loading";
    // Starts the loading routine; showAOA allows an app-open ad during the load.
    void LoadScene(const std::string& sceneName, bool showAOA);

    bool isLoading = false;

    void OnStart() override;

  private:
    engine::Routine CoLoad(std::string sceneName, bool showAOA);
};
