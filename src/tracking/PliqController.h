// The game's side of the in-house backend: it makes and starts the backend client, records when the
// login has succeeded, runs retention logging and the app-update check that runs before the first
// screen. Survives scene changes; a second copy destroys itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

class PliqController : public PersistentSingleton<PliqController> {
  public:
    // Set once the backend client reports its first successful login; lives for the process.
    static inline bool LoginSuccess = false;
    static bool IsLoggedIn() { return LoginSuccess; }
    // Whether the device can reach the network.
    static bool IsNetworkReachable();

    // True when the backend configuration names the development environment.
    bool isTester = false;

    // Asks the backend for its configuration, then configures the client and logs in.
    void ConfigLoader();
    // Day-based retention logging, once per app start after the save has loaded.
    void LogRetention();
    // Asks the backend whether an update is offered. `onPostpone` runs when the player puts an
    // optional update off, `onNoUpdate` when there is none.
    void CheckAppUpdate(std::function<void()> onPostpone, std::function<void()> onNoUpdate);

    // A configuration text: the remote value of `configName` when it is non-empty, else the packaged
    // resource `defaultPath` + `configName` ("" when that is missing too). `isSuccess` says whether
    // the remote value was used. There is no remote configuration yet, so this is always the
    // packaged text.
    static std::string GetConfig(const std::string& configName, const std::string& defaultPath);
    static std::string GetConfig(const std::string& configName, bool& isSuccess,
                                 const std::string& defaultPath);

    void OnCreate() override;
    void OnDestroy() override;

  private:
    engine::Routine CoStart();
    void MakeClient();

    std::uint64_t loginSubscription_ = 0;
};
