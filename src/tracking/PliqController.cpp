/*
 * Makes the backend client from packaged start-up values and drives it from login to the
 * app-update check. OnCreate subscribes to the login event, makes the client and starts a short
 * wait, after which ConfigLoader asks for the configuration. The answer sets isTester, fills in
 * the client's records and ends in Init, so Init is not reached from here without a configuration.
 * The update check is separate: an answer, an error or a time limit races to set one shared flag,
 * and the first to set it decides how the start-up goes on.
 */
#include "tracking/PliqController.h"

#include "backend/core/DomainHelper.h"
#include "backend/core/PliqCore.h"
#include "backend/services/PliqApp.h"
#include "backend/services/PliqUser.h"
#include "backend/wire/JsonFields.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/net/Http.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Network.h"
#include "shell/GameSetup.h"
#include "tracking/PliqUpdate.h"
#include "tracking/TrackingController.h"

namespace {

// Read twice: once for the client settings when the client is made, and again for the reported
// records when the configuration arrives.
constexpr const char* kStartupResource = "Json/PliqStartup";
// Above the splash screen and the loading overlay: nothing else is on screen before the first scene.
constexpr int kUpdateSortOrder = 1100;
// Longer than the client's request time-out with its retries.
constexpr float kUpdateAnswerLimitSeconds = 30.0f;

// The start-up values: the client's settings and the records it reports for testers.
struct PliqStartup {
    struct Client {
        // These defaults are what the client gets when the packaged file is absent or cannot be
        // read.
        std::string appId;
        int loginRetry = 20;
        bool logRuntime = false;
        int requestTimeOut = 10;
        template <class Self, class V>
        static void Fields(Self& s, V& v) {
            // The visitor receives each JSON key together with its member, so a new setting has to
            // be listed here as well as declared, or the visitor does not reach it.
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

// Neither failure is passed on: a missing resource and a text that throws while being read both
// give a default PliqStartup with an empty appId, and the log tells the two apart.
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
    // The base call comes first, because the duplicate test below relies on it. A duplicate then
    // leaves before it can subscribe, make a client or start a routine.
    PersistentSingleton<PliqController>::OnCreate();
    if (IsDuplicate()) return;
    // The handler captures nothing and writes a static flag, so it does not depend on this object
    // staying alive.
    loginSubscription_ = backend::PliqService::OnLoginSuccess.Subscribe([] { LoginSuccess = true; });
    // The client has to exist before the routine runs, since ConfigLoader looks it up.
    MakeClient();
    StartRoutine(CoStart());
}

void PliqController::OnDestroy() {
    PersistentSingleton<PliqController>::OnDestroy();
    // A duplicate never subscribed, so its id is still 0 and there is nothing to take back.
    if (IsDuplicate()) return;
    backend::PliqService::OnLoginSuccess.Unsubscribe(loginSubscription_);
}

// The client object, configured from the packaged start-up values; with --backend every role
// points at that one server.
void PliqController::MakeClient() {
    // A real client that already exists is kept with its settings; a decoy does not count as one.
    if (backend::PliqCore::Instance() && !backend::PliqCore::Instance()->isDecoy) return;
    PliqStartup startup = LoadStartup();
    const std::string& backendUrl = GameSetup::Options().backendUrl;
    if (!backendUrl.empty()) {
        std::string why;
        // A refused address is only logged, and the client is then made with the domains it would
        // use without the option.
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
    // The answer may come after this controller is gone, so the callback holds a Ref and tests it
    // instead of using a raw this.
    engine::Ref<PliqController> self(this);
    client->GetConfig([self](const backend::wire::ConfigResponse& config) {
        PliqController* controller = self.get();
        backend::PliqCore* core = backend::PliqCore::Instance();
        if (!controller || !core) return;
        // Set only here, so until the configuration arrives isTester keeps its default of false.
        controller->isTester = config.environment == backend::Environment::Development;
        core->SetEnvironment(config.environment);
        core->SetFunctionGetAdjustId([] { return engine::AttributionService::Current()->DeviceId(); });
        PliqStartup startup = LoadStartup();
        core->SetAdjustInfo(startup.adjustInfo);
        core->SetMAXInfo(startup.maxInfo);
        core->SetAdmobInfo(startup.admobInfo);
        core->SetFacebookInfo(startup.facebookInfo);
        // Init comes last, once the environment, the device id source and the four records have
        // been handed over.
        core->Init();
    });
}

// What the platform reports; offline until it says otherwise.
bool PliqController::IsNetworkReachable() {
    return engine::Network::IsReachable();
}

void PliqController::LogRetention() {
    TrackingController::TrackRetention();
}

// A question the backend cannot answer (an error, a timeout, an answer that does not read) counts as
// "no update": the player is never kept off the game by a server fault.
void PliqController::PliqUpdate(std::function<void()> onLaterUpdate, std::function<void()> noUpdate) {
    // With no service there is nobody to ask, so noUpdate runs at once, inside this call.
    if (!backend::PliqService::GetInstance()) {
        if (noUpdate) noUpdate();
        return;
    }
    // Whichever answer comes first decides; a second never runs the start-up twice.
    auto decided = std::make_shared<bool>(false);
    // Shared by the no-update answer, the error and the time limit. The flag is set before
    // noUpdate runs, so a call made from inside noUpdate finds the matter settled.
    auto goOn = [decided, noUpdate] {
        if (*decided) return;
        *decided = true;
        if (noUpdate) noUpdate();
    };
    engine::Ref<PliqController> self(this);
    backend::PliqApp::GetUpdate(
        "en",
        [self, decided, goOn, onLaterUpdate](const backend::wire::UpdateInfo& info) {
            // An answer that arrives after the limit is dropped. If the limit ran out at 30
            // seconds and the answer comes at 31, the game has already gone on and no popup
            // appears over it.
            if (*decided) return;
            PliqController* controller = self.get();
            if (!controller) {
                goOn();
                return;
            }
            *decided = true;
            // The flag is already set here, so the time limit cannot start the game behind an open
            // popup.
            controller->ShowUpdate(info.forceUpdate, info.link, info.message, onLaterUpdate);
        },
        goOn,
        [goOn](long long code, const std::string& message) {
            engine::Log::Warning("update: the check failed (" + std::to_string(code) + " " + message +
                                 "); the game starts");
            goOn();
        });
    // The client may drop the question without any answer (no login description); the start-up
    // must not wait for it forever.
    StartRoutine([](std::shared_ptr<bool> done, std::function<void()> fallBack) -> engine::Routine {
        // The flag and the fallback are parameters, not captures: a coroutine keeps its by-value
        // parameters in its own frame, while captures would belong to the temporary lambda, which
        // is gone after this statement.
        co_await engine::WaitRealtime(kUpdateAnswerLimitSeconds);
        if (!*done) {
            engine::Log::Warning("update: no answer to the update check; the game starts");
            fallBack();
        }
    }(decided, goOn));
}

void PliqController::ShowUpdate(int forceUpdate, const std::string& link, const std::string& message,
                                std::function<void()> onLaterUpdate) {
    // Only 1 forces. A value of 2, for example, leaves this false, logs the warning and is offered
    // like 0.
    bool forced = forceUpdate == 1;
    if (forceUpdate != 0 && forceUpdate != 1)
        engine::Log::Warning("update: unknown forceUpdate " + std::to_string(forceUpdate) +
                             "; the update is offered, not forced");
    // A forced popup has no close button, so without a link the player would have nothing that
    // leads on.
    if (forced && link.empty()) {
        engine::Log::Warning("update: a forced update without a link; it is offered instead");
        forced = false;
    }
    engine::World::BuildScope scope(world());
    engine::Object* root = popup ? popup(nullptr) : BuildPliqUpdate(nullptr, kUpdateSortOrder);
    ::PliqUpdate* view = root ? root->Get<::PliqUpdate>() : nullptr;
    if (!view) {
        engine::Log::Error("update: the update popup cannot be built; the game goes on");
        // A popup that cannot be built is treated as an update put off, so the start-up still
        // continues.
        if (onLaterUpdate) onLaterUpdate();
        return;
    }
    // An empty message leaves the template's own text in place.
    if (!message.empty()) view->SetMessage(message);
    // The link is captured by copy, because the button is pressed after this call and its
    // reference parameters have ended.
    auto open = [link] {
        if (link.empty() || !engine::UrlOpener::Get().Open(link))
            engine::Log::Warning("update: nothing opened the store link '" + link + "'");
    };
    // The choice of overload carries the mode: the one with a single callback never receives
    // onLaterUpdate, so a forced update has no path back to the game.
    if (forced)
        view->Setup(open);
    else
        view->Setup(open, std::move(onLaterUpdate));
    view->Show();
}

void PliqController::SetFCMToken(const std::string& fcmToken) {
    engine::Prefs::SetString(FcmTokenKey, fcmToken);
    engine::Log::Info("Pliq: messaging token passed on");
    backend::PliqUser::SetUserProperties(std::vector<backend::wire::Property>{
        {backend::wire::PropertyPreset::fcmToken, backend::wire::Json(fcmToken)}});
}
