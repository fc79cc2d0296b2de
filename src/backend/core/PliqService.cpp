/*
 * Runs the client from creation to quit: trackers and event queues, configuration, login and the
 * handling of server answers. CreateService must come first; Init then makes the first login
 * attempt and starts the loop that repeats logins on demand. An accepted login stores pliqToken,
 * which both request paths send as a bearer header. Main-loop answers go through
 * HandleMainLoopAnswer, which may log in again directly, while background answers go through
 * HandleBackgroundAnswer, which only sets shouldRelogin for CoRelogin to act on. Failures on both
 * paths are recorded by NoteError under the URL's path.
 */
#include "backend/core/PliqService.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "backend/analytics/AdInterruptionWatch.h"
#include "backend/analytics/AnalyticsLinkReceiver.h"
#include "backend/analytics/DurationTables.h"
#include "backend/analytics/PliqAnalytics.h"
#include "backend/analytics/PliqEventQueues.h"
#include "backend/analytics/PliqSessionTime.h"
#include "backend/analytics/PliqTotalTimePlay.h"
#include "backend/core/Constants.h"
#include "backend/core/DomainHelper.h"
#include "backend/services/PliqTester.h"
#include "backend/services/PliqUser.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/platform/Device.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace backend {

namespace {

// A single static object, so the reference handed to callbacks stays valid after the call that
// produced it.
const wire::ConfigResponse& DefaultConfig() {
    static const wire::ConfigResponse response;
    return response;
}

// Works byte by byte and leaves only letters, digits and "-_.~" as they are. A space (0x20)
// becomes "%20", and a two-byte UTF-8 letter such as C3 A9 becomes "%C3%A9". The loop variable is
// unsigned so that bytes above 127 shift to a valid index into the hex digits.
std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string RemoveSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

// Prefers the transport's own error text; otherwise builds a status line, such as "HTTP/1.1 404
// Not Found", or "HTTP/1.1 404" when the server gave no reason.
std::string TransportErrorText(const engine::net::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP/1.1 " + std::to_string(r.status) + (r.reason.empty() ? "" : " " + r.reason);
}

}  // namespace

// --- lifecycle ------------------------------------------------------------------------------

void PliqService::OnCreate() {
    CreateService();
}

void PliqService::CreateService() {
    // A second call does nothing, so the seconds counter is not started twice and the queues are
    // not replaced while in use.
    if (created_) return;
    created_ = true;
    // Set a day back so that the first 401 on the background path passes the five-second test in
    // HandleBackgroundAnswer and raises a re-login at once.
    loginTimestamp = engine::Clock::LocalNow().AddDays(-1);
    StartRoutine(CoSecondsCounter());
    EventTypes = PliqAnalytics::InitEventType();
    instance = this;
    // A new client starts its trackers and queues as a new process would: the trackers load what
    // they saved on the first frame, the queues what the journal holds now.
    PliqDurations::ResetAll();
    eventQueues_ = std::make_shared<PliqEventQueues>(*this);
    eventQueues_->Open(engine::Paths::PersistentDataPath());
    InstallAnalyticsLink(true);
    adWatch_ = std::make_shared<AdInterruptionWatch>(*this);
    resolver_ = std::make_unique<wire::ResponseResolver>(GetResponseResolver());
    DomainHelper::SetDomain(environment);
}

void PliqService::OnStart() {
    // adWatch_ exists only after CreateService, so a client that skipped it must not go further.
    if (!created_) return;
    PliqDurations::LoadAll();
    adWatch_->Follow();
}

void PliqService::OnDestroy() {
    // Only the client currently registered may remove the analytics link; a duplicate or decoy
    // being destroyed would otherwise cut off the live one.
    if (instance != this) return;
    instance = nullptr;
    InstallAnalyticsLink(false);
    adWatch_.reset();
}

PliqEventQueues& PliqService::EventQueues() {
    // Serves a client that has not run CreateService, such as the decoy. These queues are not
    // opened on the journal here, and CreateService puts new ones in their place.
    if (!eventQueues_) eventQueues_ = std::make_shared<PliqEventQueues>(*this);
    return *eventQueues_;
}

namespace {

void SetSceneProperty(const std::string& scene) {
    PliqUser::SetUserProperties({wire::Property{wire::PropertyPreset::scene, scene}});
}

}  // namespace

void PliqService::OnAppPause(bool paused) {
    if (!created_) return;
    // CoSecondsCounter reads this flag and adds no time while it is set.
    paused_ = paused;
    // The trackers learn of the pause or return before the session is logged or restarted below.
    PliqDurations::PauseAll(paused);
    if (IsLoggedIn()) {
        if (paused) {
            PliqAnalytics::SessionTimeLog(IsNewUser);
            SetSceneProperty("");
        } else {
            PliqSessionTime::Instance().Restart();
            engine::Scene* active = world().scenes().Active();
            // Brings back the scene name that the pause replaced with an empty one; with no active
            // scene it stays empty.
            SetSceneProperty(active ? active->name() : "");
        }
    }
    if (paused && IsLoggedIn() && engine::Network::IsReachable() && IsAllowTracking) {
        // Started, not awaited: the main thread cannot wait for the network. The journal keeps
        // every event until the server has taken it, so a process that ends first loses nothing.
        eventQueues_->SendAllEventQueueNow();
        eventQueues_->SendAllEventQueue();
    }
    // Done on every pause, even when logged out, offline or not allowed to track, since in those
    // cases nothing was sent above.
    if (paused) eventQueues_->Sync();
}

void PliqService::OnAppQuit() {
    if (!created_) return;
    PliqDurations::QuitAll();
    PliqAnalytics::SessionTimeLog(IsNewUser);
    SetSceneProperty("");
    eventQueues_->Sync();
}

void PliqService::BeginInterruption() {
    // Both trackers measure the same interruption separately because each folds it into its own
    // figure, so Begin and End must reach the two alike.
    PliqTotalTimePlay::Instance().BeginInterruption();
    PliqSessionTime::Instance().BeginInterruption();
}

void PliqService::EndInterruption() {
    PliqTotalTimePlay::Instance().EndInterruption();
    PliqSessionTime::Instance().EndInterruption();
}

int PliqService::GetTotalTimePlay() const {
    return PliqTotalTimePlay::Instance().GetTotalTimePlay();
}

void PliqService::OnFrame() {
    // The fixed-rate tick of the engines the client was made for; ours is the frame.
    if (adWatch_) adWatch_->Follow();
    float dt = engine::Time::deltaTime();
    // IsAllowSendScore compares this running total with the upload delay.
    timeSendScore += dt;
    if (Constants::DelaySendTimePlay > 0) {
        timePlay += dt;
        if (timePlay >= static_cast<float>(Constants::DelaySendTimePlay)) {
            // Reports the time really accumulated, which can pass the limit by part of a frame:
            // with a delay of 30 and frames of 0.02 s it may be 30.01. As the whole amount has
            // been reported, the count restarts from 0 and not from the remainder.
            PliqAnalytics::LogTimePlay(timePlay);
            timePlay = 0;
        }
    }
}

// The seconds counter: whole seconds of foreground real time. Counted from the real time that has
// passed rather than by waiting one second at a time, which would lose the part of a frame each
// wait overshoots (a second in sixty at 60 frames a second).
engine::Routine PliqService::CoSecondsCounter() {
    double last = engine::Time::realtimeSinceStartup();
    for (;;) {
        co_await engine::NextFrame();
        double now = engine::Time::realtimeSinceStartup();
        if (!paused_) foregroundSeconds_ += now - last;
        // Moves on during a pause too, so paused frames are dropped and not added later. If last
        // is 10 and a paused frame comes at 70, the next active frame at 70.02 adds 0.02 s, not
        // 60.02.
        last = now;
        // The small addition makes up for rounding in the sum: sixty frames of a sixtieth of a
        // second may total 0.9999999, which would otherwise be cut to 0 instead of 1.
        TimeCount = static_cast<int>(foregroundSeconds_ + 1e-6);
    }
}

// --- configuration and start-up ----------------------------------------------------------------

void PliqService::SetEnvironment(Environment e) {
    environment = e;
    DomainHelper::SetDomain(environment);
}

const wire::LoginInfo& PliqService::GetLoginInfo() {
    // Built once from appId and then reused, so a later change of appId has no effect here until
    // GetConfig or Init with a device id builds it again.
    if (!loginInfo) loginInfo = GetLoginInfo(appId);
    return *loginInfo;
}

void PliqService::GetConfig(std::function<void(const wire::ConfigResponse&)> onSuccess,
                            const std::string& deviceId) {
    // Discards any earlier description. The device id set on the next line stays in loginInfo, so
    // a plain Init() afterwards logs in with the same id that asked for the configuration.
    loginInfo = GetLoginInfo(appId);
    if (!deviceId.empty()) loginInfo->deviceId = deviceId;
    RequestInfo request(
        DomainHelper::domainPliqConfig + "/api/config" + "?appId=" + UrlEncode(loginInfo->appId) +
            "&deviceId=" + UrlEncode(loginInfo->deviceId) + "&platform=" + std::to_string(loginInfo->os),
        "GET");
    if (engine::Network::IsReachable()) {
        // Asks for the raw text because ApplyConfigText does the parsing itself. A failed request
        // still reaches the caller, who then gets the default configuration.
        Send<std::string>(
            request, [this, onSuccess](std::string text) { ApplyConfigText(text, onSuccess); },
            [onSuccess](long long, const std::string&) {
                if (onSuccess) onSuccess(DefaultConfig());
            },
            false);
        return;
    }
    StartRoutine(CoConfigWhenOnline(request, onSuccess));
}

void PliqService::ApplyConfigText(const std::string& text,
                                  const std::function<void(const wire::ConfigResponse&)>& onSuccess) {
    // Settings are applied one after another, and those made before an exception stay. A throw
    // from onSuccess lands in the same catch, so the callback may run a second time, then with the
    // defaults.
    try {
        wire::ConfigResponse response = wire::FromGeneralJson<wire::ConfigResponse>(text);
        enableLogError = response.enableLogError;
        if (!response.eventTypes.empty()) EventTypes = response.eventTypes;
        // Throws when the map lacks one of the required keys. The new sources take effect at the
        // next SetDomain, which InitWith calls before it logs in.
        if (!response.domains.empty()) DomainHelper::ReplaceSources(response.domains);
        if (onSuccess) onSuccess(response);
        return;
    } catch (const std::exception& e) {
        LogException(e);
    }
    if (!onSuccess) return;
    try {
        onSuccess(DefaultConfig());
    } catch (const std::exception& e) {
        LogException(e);
    }
}

// Offline at the first ask: look again every 2 s and ask once the network is there.
engine::Routine PliqService::CoConfigWhenOnline(RequestInfo request,
                                                std::function<void(const wire::ConfigResponse&)> onSuccess) {
    while (!engine::Network::IsReachable()) co_await engine::WaitRealtime(2.0f);
    // Named before the wait: GCC 12 destroys the temporaries of a co_await expression twice.
    engine::Routine send = SendRequest<wire::ConfigResponse>(
        request,
        [this, onSuccess](std::optional<wire::ConfigResponse> response) {
            if (response) enableLogError = response->enableLogError;
            if (onSuccess) onSuccess(response ? *response : DefaultConfig());
        },
        [onSuccess](long long, const std::string&) {
            if (onSuccess) onSuccess(DefaultConfig());
        },
        false);
    co_await std::move(send);
}

void PliqService::Init() {
    InitWith(GetLoginInfo());
}

void PliqService::Init(const std::string& deviceId) {
    wire::LoginInfo info = GetLoginInfo(appId);
    info.deviceId = deviceId;
    // Stored before Init() so that GetLoginInfo() returns this description and does not build one
    // without the given id.
    loginInfo = info;
    Init();
}

void PliqService::InitWith(wire::LoginInfo info) {
    engine::Log::Info("Pliq Environment: " + EnvironmentName(environment));
    loginInfo = std::move(info);
    // Must precede Login, whose URL is formed from domainSSO; this is also where domains received
    // with the configuration become active.
    DomainHelper::SetDomain(environment);
    pliqToken.clear();
    // Each attempt made through Login uses up one of these: a loginRetry of 3 allows three in all,
    // while 0 or less means practically no limit.
    retryCount = loginRetry > 0 ? loginRetry : INT_MAX;
    Login();
    StartRoutine(CoRelogin());
}

// --- login --------------------------------------------------------------------------------------

RequestInfo PliqService::MakeLoginRequest() {
    // The content type picks the endpoint as well as the encoding, so the two must change
    // together. loginInfo must be set, as it is dereferenced below.
    bool msgpack = requestContentType == RequestContentType::MessagePack;
    RequestInfo request(DomainHelper::domainSSO + (msgpack ? "/api/auth/sdk/login" : "/api/auth/login"),
                        "POST");
    GetRequestResolver().Resolve(request, *loginInfo);
    return request;
}

void PliqService::Login() {
    if (!loginInfo) return;
    // Trimmed before the validity check, so stray blanks around a pasted id do not matter. An id
    // that is still invalid ends the call without using up an attempt.
    loginInfo->appId = wire::TrimBlanks(loginInfo->appId);
    if (!loginInfo->IsValid()) return;
    if (retryCount <= 0) return;
    --retryCount;
    Send<wire::LoginResponse>(
        MakeLoginRequest(), [this](std::optional<wire::LoginResponse> answer) { ApplyLoginResponse(answer); },
        [this](long long code, const std::string& message) {
            LogError("Fail to login: " + std::to_string(code) + " " + message);
            // HandleMainLoopAnswer also reports 502 when no answer came at all, so a lost
            // connection is tried again after ten seconds. Other codes schedule nothing here.
            if (code == 502 || code == 504) ScheduleLogin(10.0f);
        },
        false);
}

void PliqService::ScheduleLogin(float seconds) {
    StartRoutine(CoDelayedLogin(seconds));
}

engine::Routine PliqService::CoDelayedLogin(float seconds) {
    co_await engine::WaitRealtime(seconds);
    Login();
}

void PliqService::ApplyLoginResponse(const std::optional<wire::LoginResponse>& answer) {
    // An answer without a token counts as a failed login even though the request itself succeeded,
    // and another attempt follows in ten seconds.
    if (!answer || answer->accessToken.empty()) {
        ScheduleLogin(10.0f);
        return;
    }
    try {
        // The server's clock first: an answer whose time cannot be a date is no login at all, so
        // the token is not kept either.
        if (answer->utcTime < 0 || answer->utcTime > engine::DateTime::MaxTicks)
            throw std::out_of_range("the server time " + std::to_string(answer->utcTime) +
                                    " is beyond the last instant of the year 9999");
        pliqToken = RemoveSpaces(answer->accessToken);
        // Server time minus device time, in seconds: 90 when the device is 90 s behind, -300 when
        // it is five minutes fast. GetServerUtcTime adds it to the device clock.
        DiffSecondWithServer = static_cast<double>(answer->utcTime - engine::Clock::UtcNow().Ticks()) /
                               engine::TimeSpan::TicksPerSecond;
        // Lowers the flag raised by HandleBackgroundAnswer; while it is up, CoRelogin keeps
        // sending login requests.
        shouldRelogin = false;
        isTest = answer->isTest;
        IsAllowTracking = answer->allowTracking;
        UserId = answer->userId;
        IsNewUser = answer->isNew;
        if (answer->logBatchSize > 0) Constants::LogBatchSize = answer->logBatchSize;
        if (answer->delayTimeSendScore > 0) Constants::DelayTimeSendScore = answer->delayTimeSendScore;
        if (answer->delaySendTimePlay > 0) Constants::DelaySendTimePlay = answer->delaySendTimePlay;
        // Raised after the token and user fields are set, so subscribers see the finished login.
        // Raise swallows their exceptions, so a failing subscriber does not undo the login through
        // the catch below.
        OnLoginSuccess.Raise();
        if (isTest) PliqTester::SendAppInfo(appInfo);
        PliqAnalytics::FlushSendNow();
        PliqAnalytics::FlushBatch();
        Log("Pliq login success, user " + UserId);
    } catch (const std::exception& e) {
        // Without a token the client counts as not logged in, but fields assigned before the
        // exception keep their new values.
        pliqToken.clear();
        ScheduleLogin(10.0f);
        LogException(e);
    }
}

// One loop per Init: a re-login raised by the background path is served here, on the main loop.
engine::Routine PliqService::CoRelogin() {
    for (;;) {
        co_await engine::WaitRealtime(0.1f);
        // Ends the loop for good when there is no usable application id; a new Init starts
        // another.
        if (!loginInfo || !loginInfo->IsValid()) co_return;
        if (!shouldRelogin) continue;
        engine::Routine send = SendRequest<wire::LoginResponse>(
            MakeLoginRequest(),
            [this](std::optional<wire::LoginResponse> answer) { ApplyLoginResponse(answer); }, ErrorHandler{},
            false);
        co_await std::move(send);
    }
}

// --- the request paths ---------------------------------------------------------------------------

engine::net::HttpRequest PliqService::MainLoopHttpRequest(const RequestInfo& request) const {
    engine::net::HttpRequest http;
    http.method = request.method;
    http.url = request.GetApiUrl();
    http.timeoutSeconds = request.timeout;
    if (!request.bodyRaw.empty()) http.body.assign(request.bodyRaw.begin(), request.bodyRaw.end());
    // The first login goes out before there is a token, so the header is left off then.
    if (!pliqToken.empty()) http.headers.emplace_back("Authorization", "Bearer " + pliqToken);
    http.headers.emplace_back("Content-Type", request.contentType);
    http.headers.emplace_back("PackageName", engine::Device::Info().packageName);
    return http;
}

void PliqService::HandleMainLoopAnswer(const RequestInfo& request, const engine::net::HttpResponse& response,
                                       const std::function<void(const Bytes&)>& deliver,
                                       const ErrorHandler& onError) {
    // Sorts an answer into delivered, unanswered or refused, and turns exceptions into error
    // callbacks so that none from decoding or delivery reaches the caller's loop.
    try {
        LogRequestInfo(request, response.status);
        bool success =
            response.answered && response.error.empty() && response.status >= 200 && response.status < 300;
        if (success) {
            if (!deliver) return;
            try {
                deliver(Bytes(response.body.begin(), response.body.end()));
            } catch (const std::exception& e) {
                // The server did answer with a 2xx status, but the body could not be decoded or
                // the receiver threw; the caller sees this as code 500.
                InvokeErrorCallback(request, 500, e.what(), onError);
                LogException(e);
            }
            return;
        }
        if (!response.answered) {
            InvokeErrorCallback(request, 502, "Connection Error", onError);
            return;
        }
        // An error status: the body may say why.
        std::optional<wire::ErrorMessage> error;
        try {
            error = wire::JsonFormatter<wire::ErrorMessage>().Deserialize(
                Bytes(response.body.begin(), response.body.end()));
        } catch (const std::exception&) {
            // A body that is not the expected JSON is no failure in itself; the transport text is
            // used in its place further down.
            error.reset();
        }
        long long status = response.status;
        if (status == 401) {
            InvokeErrorCallback(request, 401, "Unauthorized", onError);
            // Cleared after the callback and before Login, so the new login request does not carry
            // the rejected token.
            pliqToken.clear();
            Login();
        } else if (status == StatusCode::Maintain) {
            // Maintenance drops the token but starts no login here; subscribers of OnMaintain hear
            // of it before the request's own error handler.
            pliqToken.clear();
            std::string message = error ? error->Message : std::string();
            OnMaintain.Raise(message);
            InvokeErrorCallback(request, StatusCode::Maintain, message, onError);
        } else {
            std::string transport = TransportErrorText(response);
            try {
                if (error) {
                    InvokeErrorCallback(request, status, error->Message, onError);
                    LogError(error->Message);
                } else {
                    InvokeErrorCallback(request, status, transport, onError);
                    LogError(transport);
                }
            } catch (const std::exception& e) {
                InvokeErrorCallback(request, status, e.what(), onError);
                LogError(transport);
            }
        }
    } catch (const std::exception& e) {
        InvokeErrorCallback(request, 500, e.what(), onError);
        LogException(e);
    }
}

void PliqService::InvokeErrorCallback(const RequestInfo& request, long long code, const std::string& message,
                                      const ErrorHandler& onError) {
    // Recorded first, so the error is kept even if onError throws. Subscribers cannot stop the
    // callback, because Raise passes over their failures.
    NoteError(request.GetApiUrl(), code, message);
    if (OnApiError.HasSubscribers()) OnApiError.Raise(request.GetApiUrl(), code, message);
    if (onError) onError(code, message);
}

void PliqService::NoteError(const std::string& url, long long code, const std::string& message) {
    std::string path = url.substr(0, url.find('?'));
    std::size_t scheme = path.find("://");
    std::size_t slash = path.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    path = slash == std::string::npos ? "/" : path.substr(slash);
    lastErrors_[path] = std::to_string(code) + " " + message;
}

std::shared_ptr<BackgroundTask> PliqService::SendRequestAsync(RequestInfo request,
                                                              std::function<void()> onError,
                                                              std::function<void()> onUnauthorized) {
    auto task = std::make_shared<BackgroundTask>();
    // Without a login nothing is sent: onError runs before this function returns, and the task
    // comes back already done.
    if (!IsLoggedIn()) {
        InvokeErrorCallback(request, 401, "Not Logged", [onError](long long, const std::string&) {
            if (onError) onError();
        });
        task->done = true;
        return task;
    }
    request.SetTimeout(requestTimeOut);
    engine::net::HttpRequest http;
    http.method = request.method;
    http.url = request.GetApiUrl();
    if (!request.bodyRaw.empty()) {
        http.body.assign(request.bodyRaw.begin(), request.bodyRaw.end());
        http.headers.emplace_back("Content-Type", request.contentType);
    }
    http.headers.emplace_back("Authorization", "Bearer " + pliqToken);
    http.headers.emplace_back("PackageName", engine::Device::Info().packageName);
    // The answer may arrive after the client has been destroyed, so the handler holds a Ref and
    // checks it; if the client is gone, only onError is called.
    engine::Ref<PliqService> self(this);
    engine::net::Http::StartBackground(
        std::move(http), [self, request = std::move(request), onError, onUnauthorized,
                          task](engine::net::HttpResponse response) {
            // Done means that the request is over, not that it succeeded; success or failure is
            // told through the callbacks.
            task->done = true;
            if (PliqService* client = self.get())
                client->HandleBackgroundAnswer(request, response, onError, onUnauthorized);
            else if (onError)
                onError();
        });
    return task;
}

void PliqService::HandleBackgroundAnswer(const RequestInfo& request,
                                         const engine::net::HttpResponse& response,
                                         const std::function<void()>& onError,
                                         const std::function<void()>& onUnauthorized) {
    try {
        // A transport error counts as a failure even beside a 2xx status, as the body may be
        // incomplete. With a status of 300 or more, the branches below decide by the status.
        if (!response.answered || (!response.error.empty() && response.status < 300))
            throw std::runtime_error(response.error.empty() ? "no answer" : response.error);
        LogRequestInfo(request, response.status);
        if (response.status >= 200 && response.status < 300) {
            if (request.callback) request.callback(response.body);
        } else if (response.status == 401) {
            engine::DateTime now = engine::Clock::LocalNow();
            // Several requests sent with one expired token all come back as 401. Five of them
            // within a second raise a single re-login, because the first moves loginTimestamp
            // forward.
            if ((now - loginTimestamp).TotalSeconds() > 5.0) {
                loginTimestamp = now;
                shouldRelogin = true;
            }
            NoteError(request.GetApiUrl(), 401, "Unauthorized");
            // A 401 goes to onUnauthorized and not to onError, so the sender can tell a stale
            // login from a failed request.
            if (onUnauthorized) onUnauthorized();
        } else {
            NoteError(request.GetApiUrl(), response.status, response.reason);
            LogError(response.reason);
            if (onError) onError();
        }
    } catch (const std::exception& e) {
        // Code 0 marks a failure that has no status to report, for example "0 no answer". An
        // exception thrown by the request's callback ends here too.
        NoteError(request.GetApiUrl(), 0, e.what());
        if (onError) onError();
        LogException(e);
    }
}

// --- queries ---------------------------------------------------------------------------------------

engine::DateTime PliqService::GetServerUtcTime() const {
    return engine::Clock::UtcNow().AddSeconds(DiffSecondWithServer);
}

std::string PliqService::GetAdjustId() const {
    // An empty result covers three cases: no function set, a function that threw, and an id not
    // known yet. CoAdjustId treats them alike and tries again later.
    if (!GetAdjustIdFunc) return {};
    try {
        return GetAdjustIdFunc();
    } catch (...) {
        return {};
    }
}

const wire::ResponseResolver& PliqService::GetResolver() {
    // Covers use before CreateService, which otherwise builds the resolver.
    if (!resolver_) resolver_ = std::make_unique<wire::ResponseResolver>(GetResponseResolver());
    return *resolver_;
}

bool PliqService::IsAllowSendScore() const {
    return timeSendScore >= static_cast<float>(Constants::DelayTimeSendScore);
}

// --- the attribution id -------------------------------------------------------------------------

void PliqService::SetFunctionGetAdjustId(std::function<std::string()> getAdjustId) {
    GetAdjustIdFunc = std::move(getAdjustId);
    StartRoutine(CoAdjustId());
}

engine::Routine PliqService::CoAdjustId() {
    for (;;) {
        // Waits before the first try as well, which gives the id and the login time to arrive;
        // both are needed before the property is set.
        co_await engine::WaitRealtime(static_cast<float>(adjustInvokeTime));
        if (!GetAdjustIdFunc) co_return;
        std::string id = GetAdjustId();
        if (!id.empty() && IsLoggedIn()) {
            PliqUser::SetUserProperties({wire::Property{wire::PropertyPreset::pliqid, id}});
            co_return;
        }
        ++retryAdjustCount;
        // The comparison is strict, so counting from 0 with a limit of 3 gives four tries. The
        // count is a field and is not reset here, so a second loop goes on from where the first
        // stopped.
        if (retryAdjustCount > retryAdjustNum) co_return;
    }
}

// --- diagnostics --------------------------------------------------------------------------------

void PliqService::Log(const std::string& text) {
    if (logRuntime) engine::Log::Info(text);
}

void PliqService::LogError(const std::string& text) {
    if (logRuntime) engine::Log::Error(text);
}

void PliqService::LogWarning(const std::string& text) {
    if (logRuntime) engine::Log::Warning(text);
}

void PliqService::LogException(const std::exception& e) {
    if (logRuntime) engine::Log::Error(std::string("Pliq: ") + e.what());
}

void PliqService::LogRequestInfo(const RequestInfo& request, long responseCode) {
    // Checked first so that the text of the request is not built when logging is off.
    if (!logRuntime) return;
    engine::Log::Info(request.GetApiUrl() + ": " + std::to_string(responseCode) + " send " +
                      std::to_string(request.bodyRaw.size()) + " bytes \n" + request.GetDataString());
}

}  // namespace backend
