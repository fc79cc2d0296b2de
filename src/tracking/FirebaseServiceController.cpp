/*
 * Starts the analytics suite and serves configuration texts. OnStart leads to OnRegistration,
 * which sets the messaging listeners and then checks dependencies; only an available suite goes on
 * to fetch, activate and announce remote values. hasLoadData ends up true on failure as well, so
 * it means the attempt is over, while isFirebaseInited tells whether the suite was available.
 * GetConfig is static and can be called at any point of this sequence, giving packaged texts until
 * remote ones are there.
 */
#include "tracking/FirebaseServiceController.h"

#include "ads/AdsController.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/platform/AnalyticsSuite.h"
#include "engine/platform/Device.h"
#include "tracking/PliqController.h"

namespace {

// The pointer is dereferenced unchecked, so a suite must be current before anything here runs,
// GetConfig outside test mode included.
engine::AnalyticsSuite& Suite() {
    return *engine::AnalyticsSuiteService::Current();
}

}  // namespace

void FirebaseServiceController::OnCreate() {
    PersistentSingleton<FirebaseServiceController>::OnCreate();
    if (IsDuplicate()) return;
    // The ad policy read its table when it was created, before any remote value was active.
    onRemoteConfigLoadedSuccessfully.Add([] {
        if (AdsController* ads = AdsController::Instance()) ads->SetAdConfig();
    });
}

void FirebaseServiceController::OnStart() {
    // registered_ keeps a registration made earlier by a direct call from being repeated.
    if (!IsDuplicate() && !registered_) OnRegistration();
}

void FirebaseServiceController::OnDestroy() {
    PersistentSingleton<FirebaseServiceController>::OnDestroy();
    // The listeners belong to the copy that registered; a duplicate clearing them on its way out
    // would cut off the surviving one.
    if (IsDuplicate() || !registered_) return;
    Suite().SetMessagingListeners(nullptr, nullptr);
}

void FirebaseServiceController::OnRegistration() {
    registered_ = true;
    isTestMode = false;
    Suite().SetUserProperty("device_id", engine::Device::Info().deviceId);
    // The suite's callbacks may come after this object is destroyed, so they hold a Ref and check
    // it instead of capturing `this`.
    engine::Ref<FirebaseServiceController> self(this);
    Suite().SetMessagingListeners(
        [self] {
            if (FirebaseServiceController* c = self.get()) c->OnTokenReceived();
        },
        [](const std::string& from) { engine::Log::Info("FB: Received a new message from: " + from); });
    Suite().CheckDependencies([self](bool available) {
        FirebaseServiceController* c = self.get();
        if (!c) return;
        if (!available) {
            engine::Log::Warning("FB: the suite is not available; configuration texts are the packaged ones");
            c->hasLoadData = true;
            return;
        }
        c->isFirebaseInited = true;
        c->FetchRemoteConfig();
    });
}

void FirebaseServiceController::FetchRemoteConfig() {
    engine::Ref<FirebaseServiceController> self(this);
    Suite().FetchRemoteConfig([self](bool ok) {
        FirebaseServiceController* c = self.get();
        if (!c) return;
        if (ok) {
            // The try covers the listeners as well as the activation: a std::exception from either
            // is logged, and hasLoadData is still set below.
            try {
                Suite().ActivateFetched();
                c->onRemoteConfigLoadedSuccessfully.Invoke();
            } catch (const std::exception& e) {
                engine::Log::Error(std::string("FB: activating remote configuration failed: ") + e.what());
            }
        } else {
            engine::Log::Info("FB: no remote configuration fetched; the packaged texts stand");
        }
        // Set after the listeners have run, so code waiting for this flag finds the ad policy
        // already refreshed.
        c->hasLoadData = true;
    });
}

// Only a token that differs from the one the backend already has is sent.
void FirebaseServiceController::OnTokenReceived() {
    Suite().GetMessagingToken([](const std::string& token, const std::string& error) {
        if (!error.empty()) {
            engine::Log::Error("FB: cannot read the messaging token: " + error);
            return;
        }
        // With nothing stored the default is empty, so a first token differs and is sent; the
        // separate empty check stops a blank one.
        if (token.empty() || token == engine::Prefs::GetString(PliqController::FcmTokenKey, "")) return;
        if (PliqController* backend = PliqController::Instance())
            backend->SetFCMToken(token);
        else
            engine::Log::Warning("FB: a new messaging token, but no backend glue to pass it on");
    });
}

std::string FirebaseServiceController::GetConfig(const std::string& configName,
                                                 const std::string& defaultPath) {
    bool isSuccess = false;
    return GetConfig(configName, isSuccess, defaultPath);
}

std::string FirebaseServiceController::GetConfig(const std::string& configName, bool& isSuccess,
                                                 const std::string& defaultPath) {
    FirebaseServiceController* self = Instance();
    // Without an instance there is no test mode to honour, so the remote value is still asked for.
    // A missing value and an empty one both fall through to the package.
    if (!self || !self->isTestMode) {
        std::string remote = Suite().RemoteValue(configName).value_or(std::string());
        if (!remote.empty()) {
            isSuccess = true;
            return remote;
        }
    }
    isSuccess = false;
    // The two parts are joined without a separator: "Configs/" and "ads" load "Configs/ads", so
    // defaultPath needs its own trailing slash.
    auto packaged = engine::Resources::LoadText(defaultPath + configName);
    if (!packaged) engine::Log::Warning("config: no packaged '" + defaultPath + configName + "'");
    return packaged.value_or(std::string());
}
