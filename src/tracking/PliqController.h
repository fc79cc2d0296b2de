// The game's side of the in-house backend: login state, retention logging and the app-update check
// that runs before the first screen. Survives scene changes; a second copy destroys itself.
#pragma once

#include <functional>

#include "engine/Component.h"

class PliqController : public engine::Component {
  public:
    static PliqController* Instance() { return instance; }

    // Set once the backend client reports its first successful login; lives for the process.
    static inline bool LoginSuccess = false;
    static bool IsLoggedIn() { return LoginSuccess; }
    // Whether the device can reach the network.
    static bool IsNetworkReachable();

    // Day-based retention logging, once per app start after the save has loaded.
    void LogRetention();
    // Asks the backend whether an update is offered. `onPostpone` runs when the player puts an
    // optional update off, `onNoUpdate` when there is none.
    void CheckAppUpdate(std::function<void()> onPostpone, std::function<void()> onNoUpdate);

    void OnCreate() override;
    void OnDestroy() override;

  private:
    static inline PliqController* instance = nullptr;
};
