#include "shell/SceneController.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/World.h"

void SceneController::OnCreate() {
    // Published at once so services created in the same scene can ask for a load.
    if (instance && instance != this) {
        world().Destroy(&object());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&object());
}

void SceneController::OnStart() {}

void SceneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneController::LoadScene(const std::string& sceneName, bool showAOA) {
    StartRoutine(CoLoad(sceneName, showAOA));
}

engine::Routine SceneController::CoLoad(std::string sceneName, bool showAOA) {
    (void)showAOA;
    isLoading = true;
    auto op = world().scenes().Load(sceneName);
    co_await engine::WaitUntil([op] { return op->isDone; });
    isLoading = false;
}
