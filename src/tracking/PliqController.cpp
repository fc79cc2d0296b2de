#include "tracking/PliqController.h"

#include "engine/platform/Network.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"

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
bool PliqController::IsNetworkReachable() {
    return engine::Network::IsReachable();
}

// Retention marks each day's event as sent; setting them before a tracking receiver exists would
// lose those events for good, so this waits for the receivers.
void PliqController::LogRetention() {}

// Without a backend client nothing can offer an update.
void PliqController::CheckAppUpdate(std::function<void()> onPostpone, std::function<void()> onNoUpdate) {
    (void)onPostpone;
    if (onNoUpdate) onNoUpdate();
}

namespace {

// The remote-configuration value for a name; the suite that serves them arrives with the backend
// glue, and until then nothing is remote.
std::string RemoteConfigValue(const std::string& configName) {
    (void)configName;
    return {};
}

}  // namespace

std::string PliqController::GetConfig(const std::string& configName, const std::string& defaultPath) {
    bool isSuccess = false;
    return GetConfig(configName, isSuccess, defaultPath);
}

std::string PliqController::GetConfig(const std::string& configName, bool& isSuccess,
                                      const std::string& defaultPath) {
    std::string remote = RemoteConfigValue(configName);
    if (!remote.empty()) {
        isSuccess = true;
        return remote;
    }
    isSuccess = false;
    auto packaged = engine::Resources::LoadText(defaultPath + configName);
    if (!packaged) engine::Log::Warning("config: no packaged '" + defaultPath + configName + "'");
    return packaged.value_or(std::string());
}
