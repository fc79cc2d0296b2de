// The game's side of the in-house backend: it makes and starts the backend client, records when the
// login has succeeded, runs retention logging, forwards the messaging token and runs the app-update
// check that runs before the first screen. Survives scene changes; a second copy destroys itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "shell/Singleton.h"

namespace engine {
class Object;
}

class PliqController : public PersistentSingleton<PliqController> {
  public:
    // The last messaging token passed to the backend.
    static constexpr const char* FcmTokenKey = "FCM_Token";

    // Set once the backend client reports its first successful login; lives for the process.
    static inline bool LoginSuccess = false;
    static bool IsLoggedIn() { return LoginSuccess; }
    // Whether the device can reach the network.
    static bool IsNetworkReachable();

    // True when the backend configuration names the development environment.
    bool isTester = false;
    // The update popup's template (BuildPliqUpdate unless a test gives another).
    std::function<engine::Object*(engine::Object* parent)> popup;

    // Asks the backend for its configuration, then configures the client and logs in.
    void ConfigLoader();
    // Day-based retention logging, once per app start after the save has loaded.
    void LogRetention();
    // Asks the backend whether an update is offered. `onLaterUpdate` runs when the player puts an
    // optional update off, `noUpdate` when there is none (or the question could not be answered).
    // A forced update keeps the game on the popup.
    void PliqUpdate(std::function<void()> onLaterUpdate, std::function<void()> noUpdate);
    // What the update check does with the backend's answer: `forceUpdate` 0 offers the update,
    // 1 forces it. Any other value is offered like 0, and a forced update without a link is offered
    // too: neither may keep the player off the game with no way on.
    void ShowUpdate(int forceUpdate, const std::string& link, const std::string& message,
                    std::function<void()> onLaterUpdate);
    // Stores the token under "FCM_Token" and sends it to the backend as the user property fcmToken.
    void SetFCMToken(const std::string& fcmToken);

    void OnCreate() override;
    void OnDestroy() override;

  private:
    engine::Routine CoStart();
    void MakeClient();

    std::uint64_t loginSubscription_ = 0;
};
