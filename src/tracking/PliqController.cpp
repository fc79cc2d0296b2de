#include "tracking/PliqController.h"

#include "engine/platform/Network.h"

#include "engine/Object.h"
#include "engine/World.h"

void PliqController::OnCreate() {
    if (instance && instance != this) {
        world().Destroy(&object());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&object());
}

void PliqController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

// What the platform reports; offline until it says otherwise.
bool PliqController::IsNetworkReachable() { return engine::Network::IsReachable(); }

// Retention marks each day's event as sent; setting them before a tracking receiver exists would
// lose those events for good, so this waits for the receivers.
void PliqController::LogRetention() {}

// Without a backend client nothing can offer an update.
void PliqController::CheckAppUpdate(std::function<void()> onPostpone, std::function<void()> onNoUpdate) {
    (void)onPostpone;
    if (onNoUpdate) onNoUpdate();
}
