/*
 * Connects the game to the mediation network as a listener: Initialize registers it, the SDK's
 * answer starts the first loads, and from then on network events drive reloading, retries, rewards
 * and revenue reports. A show call only stores its continuations and starts the ad; the matching
 * event later takes them out and runs them. Each event is first checked against this adapter's own
 * unit ids, because other adapters' events can arrive here too. Loading and showing do nothing
 * until Initialize has obtained the network.
 */
#include "ads/MaxAdsController.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ads/AdsController.h"
#include "ads/ImpressionTracking.h"
#include "ads/UserTypeDefinition.h"
#include "engine/core/Ref.h"
#include "engine/io/Log.h"
#include "engine/time/Clock.h"
#include "shell/Helper.h"

using engine::AdFormat;

// The clamp keeps the exponent within 0 to 6: attempt 1 gives 2 s, attempt 3 gives 8 s, attempt 6
// and any later one 64 s.
float MaxAdsController::RetryDelay(int attempt) {
    return static_cast<float>(std::ldexp(1.0, std::clamp(attempt, 0, kMaxRetryExponent)));
}

void MaxAdsController::OnStart() {
    Initialize();
}

void MaxAdsController::OnDestroy() {
    if (network_) network_->RemoveListener(this);
}

// Repeats the removal for a controller destroyed without OnDestroy having run, so that the network
// does not keep a pointer to a dead listener.
MaxAdsController::~MaxAdsController() {
    if (network_) network_->RemoveListener(this);
}

void MaxAdsController::Initialize() {
    // A set network_ marks the work as done, so a second call neither registers the listener twice
    // nor starts a second keep-loaded routine.
    if (network_) return;
    network_ = engine::AdNetworkService::Current();
    // Registered before the network is initialised, so no event raised during start-up is missed.
    network_->AddListener(this);
    // The answer may come after this component is gone; the callback therefore holds a Ref and
    // tests it instead of using a bare this.
    engine::Ref<MaxAdsController> self(this);
    network_->Initialize(YOUR_MAX_SDK_KEY, [self] {
        if (self) self->OnSdkInitialized();
    });
    StartRoutine(CoKeepLoaded());
}

engine::Routine MaxAdsController::CoKeepLoaded() {
    while (true) {
        // The wait comes first, so the earliest check is 60 s after Initialize. While a failed
        // interstitial waits for its retry the loading flag is already false, so this check may
        // load it sooner than the retry would. Rewarded videos have no such check and rely on the
        // retries alone.
        co_await engine::WaitRealtime(kKeepLoadedSeconds);
        // Before the network is up a load could only fail; the start-up loads come with it.
        if (initialized_ && !IsInterstitialAdsReady() && !isLoadingInterstitial) LoadInterstitial();
    }
}

void MaxAdsController::OnSdkInitialized() {
    // A repeated answer from the SDK is ignored, so the start-up loads are requested once.
    if (initialized_) return;
    initialized_ = true;
    // Initialising is the expected outcome: a line for the log, not a warning on the console.
    engine::Log::Info("MaxSdk Initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
    engine::Log::Info("AppLovin SDK is initialize");
}

void MaxAdsController::InitializeInterstitialAds() {
    LoadInterstitial();
}
void MaxAdsController::InitializeRewardedAds() {
    LoadRewardedVideo();
}
void MaxAdsController::InitializeBannerAds() {
    LoadBanner();
}

// Both the format and the unit id must match. A format without a case here, such as one this
// adapter does not serve, gives nullopt whatever its id.
std::optional<AdFormat> MaxAdsController::Mine(AdFormat format, const std::string& adUnitId) const {
    switch (format) {
        case AdFormat::Interstitial:
            if (adUnitId == MAX_Interstitial_AdUnitId) return format;
            break;
        case AdFormat::Rewarded:
            if (adUnitId == MAX_Rewarded_AdUnitId) return format;
            break;
        case AdFormat::Banner:
            if (adUnitId == MAX_Banner_AdUnitId) return format;
            break;
        default:
            break;
    }
    return std::nullopt;
}

// --- interstitials and rewarded videos ---

bool MaxAdsController::IsInterstitialAdsReady() {
    return network_ && network_->IsReady(AdFormat::Interstitial, MAX_Interstitial_AdUnitId);
}

bool MaxAdsController::IsVideoRewardAdsReady() {
    return network_ && network_->IsReady(AdFormat::Rewarded, MAX_Rewarded_AdUnitId);
}

void MaxAdsController::LoadInterstitial() {
    if (!network_) return;
    // Set before the request: if the network answered during Load, the event would clear the flag,
    // and setting it afterwards would leave it stuck and stop the keep-loaded check. Without a
    // network the method returns earlier, so the flag is not raised for a load that never starts.
    isLoadingInterstitial = true;
    network_->Load(AdFormat::Interstitial, MAX_Interstitial_AdUnitId);
}

void MaxAdsController::LoadRewardedVideo() {
    if (network_) network_->Load(AdFormat::Rewarded, MAX_Rewarded_AdUnitId);
}

void MaxAdsController::ShowInterstitial(std::function<void()> onAdClose) {
    if (IsInterstitialAdsReady()) {
        // Set before Show, so that a failure reported during the call can still clear it.
        showing_ = AdFormat::Interstitial;
        network_->Show(AdFormat::Interstitial, MAX_Interstitial_AdUnitId, "");
    }
    // Runs right after the show is requested, not when the ad closes; the real close arrives in
    // OnAdHidden, which reloads and starts the cooldown.
    if (onAdClose) onAdClose();
}

void MaxAdsController::ShowVideoAds(std::function<void()> onAdClosedNext) {
    if (!IsVideoRewardAdsReady()) return;
    onAdClosed = std::move(onAdClosedNext);
    // Drops a close continuation left from an earlier show through the generic manager, which
    // would otherwise run when this video closes.
    onVideoClosed_ = nullptr;
    showing_ = AdFormat::Rewarded;
    network_->Show(AdFormat::Rewarded, MAX_Rewarded_AdUnitId, "");
}

void MaxAdsController::ShowVideoAds(std::function<void()> onUserEarnedRewardNext,
                                    std::function<void()> onAdClosedAfter) {
    if (!IsVideoRewardAdsReady()) return;
    // Mind the names: the reward continuation goes into onAdClosed, which OnAdRewarded runs, and
    // the close continuation into onVideoClosed_. Both are stored before Show, since events may
    // follow at once. When no video is ready, neither is kept or run.
    onAdClosed = std::move(onUserEarnedRewardNext);
    onVideoClosed_ = std::move(onAdClosedAfter);
    showing_ = AdFormat::Rewarded;
    network_->Show(AdFormat::Rewarded, MAX_Rewarded_AdUnitId, "");
}

void MaxAdsController::ScheduleRetry(AdFormat format) {
    // Counted before the delay is computed, so the first failure waits 2 s. If an interstitial and
    // then a rewarded load fail, the first waits 2 s and the second 4 s.
    retryAttempt += 1;
    StartRoutine(CoRetry(format, RetryDelay(retryAttempt)));
}

engine::Routine MaxAdsController::CoRetry(AdFormat format, float seconds) {
    co_await engine::WaitRealtime(seconds);
    if (format == AdFormat::Interstitial)
        LoadInterstitial();
    else
        LoadRewardedVideo();
}

// Called for a closed ad but not for one that failed to show, so a failed show does not start the
// cooldown.
void MaxAdsController::FullScreenClosed() {
    showing_.reset();
    // The interstitial cooldown runs from the end of any full-screen ad, rewarded ones included.
    if (AdsController* ads = AdsController::Instance()) ads->lastTimeOpenInter = engine::Clock::LocalNow();
}

// A load of either full-screen format resets the shared counter, so the next failure of the other
// one also starts again at 2 s. A loaded banner leaves it alone.
void MaxAdsController::OnAdLoaded(const engine::AdInfo& info) {
    auto format = Mine(info.format, info.adUnitId);
    if (!format) return;
    if (*format == AdFormat::Interstitial) {
        retryAttempt = 0;
        isLoadingInterstitial = false;
    } else if (*format == AdFormat::Rewarded) {
        retryAttempt = 0;
    }
}

void MaxAdsController::OnAdLoadFailed(AdFormat format, const std::string& adUnitId,
                                      const engine::AdError& error) {
    auto mine = Mine(format, adUnitId);
    if (!mine) return;
    engine::Log::Info(std::string("ads: ") + engine::AdFormatName(format) + " failed to load (" +
                      std::to_string(error.code) + " " + error.message + ")");
    switch (*mine) {
        case AdFormat::Interstitial:
            isLoadingInterstitial = false;
            ScheduleRetry(AdFormat::Interstitial);
            break;
        case AdFormat::Rewarded:
            ScheduleRetry(AdFormat::Rewarded);
            break;
        case AdFormat::Banner:
            // The banner takes no part in the retry counter: it is requested again directly,
            // without a delay.
            if (network_) network_->LoadBanner(AdFormat::Banner, {{"adaptive_banner", "true"}});
            break;
        default:
            break;
    }
}

void MaxAdsController::OnAdDisplayed(const engine::AdInfo& info) {
    if (Mine(info.format, info.adUnitId))
        engine::Log::Debug(std::string("ads: ") + engine::AdFormatName(info.format) + " displayed");
}

void MaxAdsController::OnAdClicked(const engine::AdInfo& info) {
    if (Mine(info.format, info.adUnitId))
        engine::Log::Debug(std::string("ads: ") + engine::AdFormatName(info.format) + " clicked");
}

void MaxAdsController::OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError& error) {
    auto format = Mine(info.format, info.adUnitId);
    if (!format || !engine::IsFullScreen(*format)) return;
    engine::Log::Info(std::string("ads: ") + engine::AdFormatName(*format) + " failed to show (" +
                      error.message + ")");
    showing_.reset();
    if (*format == AdFormat::Interstitial) {
        LoadInterstitial();
    } else {
        LoadRewardedVideo();
        // No reward, but a manager waiting for the close hears of it.
        if (auto closed = std::exchange(onVideoClosed_, nullptr)) closed();
    }
}

void MaxAdsController::OnAdHidden(const engine::AdInfo& info) {
    auto format = Mine(info.format, info.adUnitId);
    if (!format || !engine::IsFullScreen(*format)) return;
    // Comes before the continuation below, so that code run on closing already sees showing()
    // empty and the cooldown time updated.
    FullScreenClosed();
    if (*format == AdFormat::Interstitial) {
        LoadInterstitial();
    } else {
        LoadRewardedVideo();
        // The slot is emptied before the call, so a continuation that starts another video can
        // store a new one without it being wiped afterwards.
        if (auto closed = std::exchange(onVideoClosed_, nullptr)) closed();
    }
}

// An event from another adapter gives nullopt, which never equals Rewarded. OnAdHidden leaves the
// reward continuation in place, so a reward that arrives after the close is still paid.
void MaxAdsController::OnAdRewarded(const engine::AdInfo& info) {
    if (Mine(info.format, info.adUnitId) != AdFormat::Rewarded) return;
    // One payout per video: the continuation is used up, so a repeated reward event cannot pay twice.
    if (auto reward = std::exchange(onAdClosed, nullptr)) reward();
}

void MaxAdsController::OnAdPaid(const engine::AdInfo& info, const engine::AdValue&) {
    if (!Mine(info.format, info.adUnitId)) return;
    if (info.adUnitId.empty() && info.networkName.empty()) return;  // no ad information: nothing to report
    // The amount comes from the AdInfo, not from the unnamed AdValue. Group and sub group have no
    // source here and reach the backend as "".
    MAXImpressionTracking::LogImpression(info, Helper::GetCurrentLevelWithString, nullptr, nullptr,
                                         UserTypeDefinition::GetUserType);
}

// --- the plain banner ---

void MaxAdsController::LoadBanner() {
    if (!network_) return;
    // The banner is created once, with its position and background; later calls only load new
    // content into it.
    if (!bannerCreated_) {
        engine::BannerOptions options;
        options.position = engine::BannerOptions::Position::Bottom;
        options.background = engine::Color{0.5f, 0.5f, 0.5f, 1};
        network_->CreateBanner(AdFormat::Banner, MAX_Banner_AdUnitId, options);
        bannerCreated_ = true;
    }
    network_->LoadBanner(AdFormat::Banner, {{"adaptive_banner", "true"}});
    // A show asked for before the network was up takes effect now.
    if (bannerWanted_) network_->ShowBanner(AdFormat::Banner);
}

void MaxAdsController::ShowBanner() {
    // Remembered even when there is no banner yet; LoadBanner then shows it once it has been
    // created. HideBanner withdraws the wish the same way.
    bannerWanted_ = true;
    if (network_ && bannerCreated_) network_->ShowBanner(AdFormat::Banner);
}

void MaxAdsController::HideBanner() {
    bannerWanted_ = false;
    if (network_ && bannerCreated_) network_->HideBanner(AdFormat::Banner);
}

void MaxAdsController::ShowDebugMediation() {
    if (network_) network_->ShowMediationDebugger();
}

// --- not served here ---

bool MaxAdsController::IsAppOpenAdReady() {
    engine::Log::Error("ads: the mediation adapter serves no app-open ads");
    return false;
}
void MaxAdsController::LoadAppOpenAd() {
    engine::Log::Error("ads: the mediation adapter serves no app-open ads");
}
void MaxAdsController::ShowAppOpenAd() {
    engine::Log::Error("ads: the mediation adapter serves no app-open ads");
}
void MaxAdsController::ShowMRec() {
    engine::Log::Error("ads: the mediation adapter serves no medium rectangles");
}
void MaxAdsController::HideMRec() {
    engine::Log::Error("ads: the mediation adapter serves no medium rectangles");
}
