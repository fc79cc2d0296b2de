#include "tracking/PliqController.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqCore.h"
#include "backend/wire/JsonFields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/net/Http.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Network.h"
#include "shell/GameSetup.h"

namespace {

constexpr const char* kStartupResource = "Json/PliqStartup";

// The start-up values: the client's settings and the records it reports for testers.
struct PliqStartup {
    struct Client {
        std::string appId;
        int loginRetry = 20;
        bool logRuntime = false;
        int requestTimeOut = 10;
        template <class Self, class V>
        static void Fields(Self& s, V& v) {
            v("appId", s.appId);
            v("loginRetry", s.loginRetry);
            v("logRuntime", s.logRuntime);
            v("requestTimeOut", s.requestTimeOut);
        }
    } client;
    backend::wire::AdjustInfo adjustInfo;
    backend::wire::MAXInfo maxInfo;
    backend::wire::AdmobInfo admobInfo;
    backend::wire::FacebookInfo facebookInfo;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("client", s.client);
        v("adjustInfo", s.adjustInfo);
        v("maxInfo", s.maxInfo);
        v("admobInfo", s.admobInfo);
        v("facebookInfo", s.facebookInfo);
    }
};

PliqStartup LoadStartup() {
    auto text = engine::Resources::LoadText(kStartupResource);
    if (!text) {
        engine::Log::Warning(std::string("backend: no packaged '") + kStartupResource +
                             "'; the client cannot log in");
        return {};
    }
    try {
        return backend::wire::FromPlainJson<PliqStartup>(*text);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("backend: '") + kStartupResource + "' is not valid: " + e.what());
        return {};
    }
}

}  // namespace

void PliqController::OnCreate() {
    PersistentSingleton<PliqController>::OnCreate();
    if (IsDuplicate()) return;
    loginSubscription_ = backend::PliqService::OnLoginSuccess.Subscribe([] { LoginSuccess = true; });
    MakeClient();
    StartRoutine(CoStart());
}

void PliqController::OnDestroy() {
    PersistentSingleton<PliqController>::OnDestroy();
    if (IsDuplicate()) return;
    backend::PliqService::OnLoginSuccess.Unsubscribe(loginSubscription_);
}

// The client object, configured from the packaged start-up values; with --backend every role
// points at that one server.
void PliqController::MakeClient() {
    if (backend::PliqCore::Instance() && !backend::PliqCore::Instance()->isDecoy) return;
    PliqStartup startup = LoadStartup();
    const std::string& backendUrl = GameSetup::Options().backendUrl;
    if (!backendUrl.empty()) {
        std::string why;
        if (engine::net::IsAllowedUrl(backendUrl, &why))
            backend::DomainHelper::UseOneBase(backendUrl);
        else
            engine::Log::Error("backend: --backend " + backendUrl + " refused: " + why);
    }
    engine::World::BuildScope scope(world());
    auto* client = world().Create("PliqObject")->Add<backend::PliqCore>();
    client->appId = startup.client.appId;
    client->loginRetry = startup.client.loginRetry;
    client->logRuntime = startup.client.logRuntime;
    client->requestTimeOut = startup.client.requestTimeOut;
}

engine::Routine PliqController::CoStart() {
    co_await engine::Wait(0.25f);
    ConfigLoader();
}

void PliqController::ConfigLoader() {
    backend::PliqCore* client = backend::PliqCore::InstanceOrDecoy();
    if (!client) return;
    engine::Ref<PliqController> self(this);
    client->GetConfig([self](const backend::wire::ConfigResponse& config) {
        PliqController* controller = self.get();
        backend::PliqCore* core = backend::PliqCore::Instance();
        if (!controller || !core) return;
        controller->isTester = config.environment == backend::Environment::Development;
        core->SetEnvironment(config.environment);
        core->SetFunctionGetAdjustId([] { return engine::AttributionService::Current()->DeviceId(); });
        PliqStartup startup = LoadStartup();
        core->SetAdjustInfo(startup.adjustInfo);
        core->SetMAXInfo(startup.maxInfo);
        core->SetAdmobInfo(startup.admobInfo);
        core->SetFacebookInfo(startup.facebookInfo);
        core->Init();
    });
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
