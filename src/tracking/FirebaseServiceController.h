// The analytics/remote-configuration/messaging suite's glue: starts the suite's services, serves
// configuration texts from remote configuration with the packaged text as fallback, and passes a
// new messaging token on to the backend. Survives scene changes; a second copy destroys itself.
// It registers itself when it first runs (OnRegistration), right after the start-up services.
#pragma once

#include <string>

#include "engine/core/Listeners.h"
#include "shell/Singleton.h"

class FirebaseServiceController : public PersistentSingleton<FirebaseServiceController> {
  public:
    // When true remote values are ignored (set false by OnRegistration).
    bool isTestMode = false;
    bool isFirebaseInited = false;
    // True once the start-up attempt has finished, successfully or not.
    bool hasLoadData = false;
    // Raised once the fetched remote values are active; readers that read their text once (the
    // ad policy) read it again here.
    engine::Listeners<> onRemoteConfigLoadedSuccessfully;

    // Device id property, messaging listeners, the suite's dependency check and the remote fetch.
    void OnRegistration();

    // A configuration text: the remote value of `configName` when it is not empty, else the
    // packaged resource `defaultPath` + `configName` ("" when that is missing too). `isSuccess`
    // says whether the remote value was used. Remote values are read from the suite whether or not
    // this controller exists; only its test mode turns them off.
    static std::string GetConfig(const std::string& configName, const std::string& defaultPath);
    static std::string GetConfig(const std::string& configName, bool& isSuccess,
                                 const std::string& defaultPath);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

  private:
    void OnTokenReceived();
    void FetchRemoteConfig();
    bool registered_ = false;
};
