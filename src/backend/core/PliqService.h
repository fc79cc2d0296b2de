// The backend client's core: connection settings, the access token and the server-clock offset,
// login and re-login, the two request paths and the client's diagnostic log lines. PliqCore (the
// client the game uses) supplies the encodings.
//
// Every backend call goes through here. The main-loop path (SendRequest<T>) is a routine on this
// component: it sends through engine::net, yields each frame until the answer is in and reports to
// the caller's success or error handler. The background path (SendRequestAsync) runs the exchange on
// a worker thread; its outcome is handled on the main thread in a later frame.
//
// The token lives in memory only: it is never logged, dumped or stored.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "backend/core/Environment.h"
#include "backend/core/Notification.h"
#include "backend/core/RequestInfo.h"
#include "backend/wire/AppInfo.h"
#include "backend/wire/ConfigResponse.h"
#include "backend/wire/ErrorMessage.h"
#include "backend/wire/EventType.h"
#include "backend/wire/LoginInfo.h"
#include "backend/wire/LoginResponse.h"
#include "backend/wire/PliqRequestResolver.h"
#include "backend/wire/PliqSerializer.h"
#include "engine/core/Component.h"
#include "engine/net/Http.h"
#include "engine/platform/Network.h"
#include "engine/time/DateTime.h"
#include "engine/time/Routine.h"

namespace backend {

class AdInterruptionWatch;
class PliqEventQueues;

using ErrorHandler = std::function<void(long long code, const std::string& message)>;
template <class T>
using SuccessHandler = std::function<void(wire::Answer<T>)>;

// A background request: done once its outcome has been handled on the main thread.
struct BackgroundTask {
    bool done = false;
};

class PliqService : public engine::Component {
  public:
    static constexpr const char* kSdkVersion = "1.2.1.1";

    // --- settings ---
    std::string appId;
    int loginRetry = 20;  // Login attempts per Init; 0 or less: unlimited
    bool logRuntime = false;
    int requestTimeOut = 10;  // seconds, every main-loop request
    Environment environment = Environment::Production;

    // --- run-time state ---
    double DiffSecondWithServer = 0;  // server UTC minus device UTC, measured at login
    float timeSendScore = 0;
    float timePlay = 0;
    int TimeCount = 0;  // seconds of foreground real time
    bool isTest = false;
    bool IsAllowTracking = false;
    bool IsNewUser = false;
    std::string UserId;
    bool enableLogError = false;
    std::function<std::string()> GetAdjustIdFunc;
    int retryAdjustNum = 5;
    int retryAdjustCount = 0;
    int adjustInvokeTime = 30;
    wire::AppInfo appInfo;
    std::map<std::string, wire::EventType> EventTypes;

    // --- notifications ---
    static inline Notification<> OnLoginSuccess;
    static inline Notification<const std::string&> OnMaintain;
    static inline Notification<const std::string&, long long, const std::string&> OnApiError;

    static PliqService* GetInstance() { return instance; }

    // --- start-up (main thread) ---
    // The handler always receives a response: the server's, or the default one.
    void GetConfig(std::function<void(const wire::ConfigResponse&)> onSuccess,
                   const std::string& deviceId = "");
    void SetEnvironment(Environment e);
    void Init();
    void Init(const std::string& deviceId);
    void SetRequestContentType(RequestContentType type) { requestContentType = type; }
    RequestContentType GetRequestContentType() const { return requestContentType; }
    void SetFunctionGetAdjustId(std::function<std::string()> getAdjustId);
    void SetAdjustInfo(wire::AdjustInfo info) { appInfo.adjustInfo = std::move(info); }
    void SetMAXInfo(wire::MAXInfo info) { appInfo.maxInfo = std::move(info); }
    void SetAdmobInfo(wire::AdmobInfo info) { appInfo.admobInfo = std::move(info); }
    void SetIronSourceInfo(wire::IronSourceInfo info) { appInfo.ironSourceInfo = std::move(info); }
    void SetFacebookInfo(wire::FacebookInfo info) { appInfo.facebookInfo = std::move(info); }
    // Announced around a full-screen interruption (an ad covering the app): the session-time and
    // play-time trackers count its time in the background too.
    void BeginInterruption();
    void EndInterruption();

    // --- queries ---
    bool IsLoggedIn() const { return !pliqToken.empty(); }
    const std::string& GetAppId() const { return appId; }
    const wire::LoginInfo& GetLoginInfo();
    engine::DateTime GetServerUtcTime() const;
    static std::string GetSDKVersion() { return kSdkVersion; }
    std::string GetAdjustId() const;
    const wire::ResponseResolver& GetResolver();
    bool IsAllowSendScore() const;
    void ResetTimeSendScore() { timeSendScore = 0; }
    bool ShouldRelogin() const { return shouldRelogin.load(); }
    int GetTotalTimePlay() const;
    // The analytics queues (made with the client; in memory alone for a client never created).
    PliqEventQueues& EventQueues();
    // The last error of each endpoint (path without the query): "code message".
    const std::map<std::string, std::string>& LastErrors() const { return lastErrors_; }
    bool IsPaused() const { return paused_; }
    int RetryCount() const { return retryCount; }
    const std::optional<wire::LoginInfo>& StoredLoginInfo() const { return loginInfo; }

    // --- the request pipeline ---
    // A main-loop routine; start it with StartRoutine (Send<T> does both).
    template <class T>
    engine::Routine SendRequest(RequestInfo request, SuccessHandler<T> onSuccess, ErrorHandler onError,
                                bool forceAuthen);
    template <class T>
    void Send(RequestInfo request, SuccessHandler<T> onSuccess, ErrorHandler onError, bool forceAuthen) {
        StartRoutine(
            SendRequest<T>(std::move(request), std::move(onSuccess), std::move(onError), forceAuthen));
    }
    // Success goes to request.callback with the body text; `onError` hears of every other outcome but
    // a 401, which raises the re-login instead and then tells `onUnauthorized` (when given), so that
    // a caller can keep the work of a rejected request.
    std::shared_ptr<BackgroundTask> SendRequestAsync(RequestInfo request, std::function<void()> onError,
                                                     std::function<void()> onUnauthorized = {});
    void InvokeErrorCallback(const RequestInfo& request, long long code, const std::string& message,
                             const ErrorHandler& onError);
    void Login();

    // --- encodings, supplied by the concrete client ---
    virtual wire::LoginInfo GetLoginInfo(const std::string& appId) = 0;
    virtual wire::IPliqRequestResolver& GetRequestResolver() = 0;
    virtual std::unique_ptr<wire::IPliqResponseResolver> GetResponseResolver() = 0;

    // --- diagnostics (only while logRuntime) ---
    virtual void Log(const std::string& text);
    virtual void LogError(const std::string& text);
    virtual void LogWarning(const std::string& text);
    virtual void LogException(const std::exception& e);
    virtual void LogRequestInfo(const RequestInfo& request, long responseCode);

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void OnAppQuit() override;

  protected:
    // The base creation steps (the concrete client's creation hook runs them).
    void CreateService();

    static inline PliqService* instance = nullptr;
    RequestContentType requestContentType = RequestContentType::Json;

  private:
    friend class PliqServiceTestAccess;

    void InitWith(wire::LoginInfo info);
    RequestInfo MakeLoginRequest();
    void ApplyLoginResponse(const std::optional<wire::LoginResponse>& answer);
    void ScheduleLogin(float seconds);
    void ApplyConfigText(const std::string& text,
                         const std::function<void(const wire::ConfigResponse&)>& onSuccess);
    engine::net::HttpRequest MainLoopHttpRequest(const RequestInfo& request) const;
    // Steps 4 to 6 of a main-loop request once the exchange is over. `deliver` decodes and calls
    // the success handler.
    void HandleMainLoopAnswer(const RequestInfo& request, const engine::net::HttpResponse& response,
                              const std::function<void(const Bytes&)>& deliver, const ErrorHandler& onError);
    void HandleBackgroundAnswer(const RequestInfo& request, const engine::net::HttpResponse& response,
                                const std::function<void()>& onError,
                                const std::function<void()>& onUnauthorized);
    void NoteError(const std::string& url, long long code, const std::string& message);

    engine::Routine CoSecondsCounter();
    engine::Routine CoDelayedLogin(float seconds);
    engine::Routine CoRelogin();
    engine::Routine CoConfigWhenOnline(RequestInfo request,
                                       std::function<void(const wire::ConfigResponse&)> onSuccess);
    engine::Routine CoAdjustId();

    std::optional<wire::LoginInfo> loginInfo;
    std::string pliqToken;
    int retryCount = 0;
    std::atomic<bool> shouldRelogin{false};
    engine::DateTime loginTimestamp;
    std::unique_ptr<wire::ResponseResolver> resolver_;  // made at creation (or at first use, for the decoy)
    bool created_ = false;
    bool paused_ = false;
    double foregroundSeconds_ = 0;  // behind TimeCount
    std::shared_ptr<PliqEventQueues> eventQueues_;
    std::shared_ptr<AdInterruptionWatch> adWatch_;
    std::map<std::string, std::string> lastErrors_;
};

// --- the main-loop request ---------------------------------------------------------------------

template <class T>
engine::Routine PliqService::SendRequest(RequestInfo request, SuccessHandler<T> onSuccess,
                                         ErrorHandler onError, bool forceAuthen) {
    if (!engine::Network::IsReachable()) {
        InvokeErrorCallback(request, 504, "Network is not available", onError);
        co_return;
    }
    if (forceAuthen && !IsLoggedIn()) {
        InvokeErrorCallback(request, 403, "Pliq is not Init", onError);
        co_return;
    }
    request.SetTimeout(requestTimeOut);
    // Released when the routine ends, however it ends (a stopped routine aborts the exchange).
    std::unique_ptr<engine::net::HttpCall> call = engine::net::Http::Start(MainLoopHttpRequest(request));
    engine::net::HttpCall* inFlight = call.get();
    co_await engine::WaitUntil([inFlight] { return inFlight->done(); });
    std::function<void(const Bytes&)> deliver;
    if (onSuccess) {
        deliver = [this, &onSuccess](const Bytes& body) {
            onSuccess(wire::PliqSerializer::Deserialize<T>(body, GetResolver()));
        };
    }
    HandleMainLoopAnswer(request, call->response(), deliver, onError);
}

}  // namespace backend
