/*
 * Adapts the engine's ad network to three formats: an app-open ad, a medium rectangle and a
 * collapsible banner. Initialize registers the component as a listener, and the SDK's completion
 * loads the app-open ad and the rectangle; the collapsible banner waits for its first request.
 * Calls go out through network_ and results come back as events, which IsMine filters by ad unit.
 * Those events start the routines that reload after a failure or report a close. The identifiers
 * must be filled in before Initialize, since it and the loads read them directly.
 */
#include "ads/AdmobController.h"

#include <utility>

#include "ads/AdsController.h"
#include "ads/ImpressionTracking.h"
#include "ads/UserTypeDefinition.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "shell/Helper.h"

using engine::AdFormat;

void AdmobController::OnStart() {
    Initialize();
}

void AdmobController::OnDestroy() {
    if (network_) network_->RemoveListener(this);
}

// Repeats the removal in OnDestroy, because the network was given a bare this pointer and must not
// keep it once the object is gone.
AdmobController::~AdmobController() {
    if (network_) network_->RemoveListener(this);
}

void AdmobController::Initialize() {
    // A set network_ marks the work as done, so a second call adds no second listener. It is not
    // reset afterwards, which the banner methods rely on.
    if (network_) return;
    network_ = engine::AdNetworkService::Current();
    network_->AddListener(this);
    // The SDK may finish after this component is gone, so the callback goes through a Ref and
    // tests it first.
    engine::Ref<AdmobController> self(this);
    network_->Initialize(AppID, [self] {
        if (self) self->OnSdkInitialized();
    });
}

void AdmobController::OnSdkInitialized() {
    if (initialized_) return;
    initialized_ = true;
    LoadAppOpenAd();
    LoadBanner();
    // Until this is set, foreground events are ignored, so none asks for an ad before the first
    // load has been requested.
    watchingAppState_ = true;
}

void AdmobController::OnAppStateChanged(bool foreground) {
    if (!watchingAppState_ || !foreground) return;
    engine::Log::Info("AppStateChanged: Foreground");
    // Goes through the policy rather than straight to ShowAppOpenAd, so the no-ads resource, the
    // class entry and any running full-screen ad are respected.
    if (AdsController* ads = AdsController::Instance()) ads->ShowOpenAds(nullptr, nullptr);
}

bool AdmobController::IsMine(AdFormat format, const std::string& adUnitId) const {
    switch (format) {
        case AdFormat::AppOpen:
            return adUnitId == OpenAdsID;
        case AdFormat::MediumRectangle:
            return adUnitId == BannerID;
        case AdFormat::CollapsibleBanner:
            return adUnitId == CollapsibleBannerID;
        default:
            return false;
    }
}

// --- the app-open ad ---

void AdmobController::LoadAppOpenAd() {
    if (!network_) return;
    // A held ad is given up before the new request, so calling this while an ad is ready loses
    // that ad until the load completes.
    if (appOpenAd) {
        network_->Discard(AdFormat::AppOpen, OpenAdsID);
        appOpenAd.reset();
    }
    network_->Load(AdFormat::AppOpen, OpenAdsID);
}

bool AdmobController::IsAppOpenReady() {
    return appOpenAd && network_ && network_->IsReady(AdFormat::AppOpen, OpenAdsID);
}

// Covers only the timed wait in CoReloadAppOpen, not the short check delay in
// CoAfterAppOpenFailure that comes before it.
bool AdmobController::appOpenReloadPending() const {
    return world().routines().IsRunning(_appOpenTween);
}

void AdmobController::ShowAppOpenAd(std::function<void()> OnClosed) {
    if (!IsAppOpenReady()) return;
    // Stored before Show, so the callback is in place for whichever event ends the ad. When no ad
    // is ready the method returns earlier and OnClosed never runs.
    _onAppOpenClosed = std::move(OnClosed);
    showingAppOpen_ = true;
    network_->Show(AdFormat::AppOpen, OpenAdsID, "");
}

engine::Routine AdmobController::CoAfterAppOpenFailure() {
    co_await engine::WaitRealtime(kReloadCheckSeconds);
    // The wait grows with the failure count: after the first failure 0.5 s, after the second 1 s,
    // after the fourth 2 s. The fifth failure reaches the limit of 5 and schedules nothing. Only a
    // successful load sets the count back to 0.
    if (_appOpenLoadAttemp >= s_reloadMaxAttemp) co_return;  // wait for the next explicit load
    StopRoutine(_appOpenTween);
    _appOpenTween = StartRoutine(CoReloadAppOpen(s_reloadInterval * static_cast<float>(_appOpenLoadAttemp)));
}

engine::Routine AdmobController::CoReloadAppOpen(float seconds) {
    co_await engine::WaitRealtime(seconds);
    LoadAppOpenAd();
}

engine::Routine AdmobController::CoAfterAppOpenClosed() {
    co_await engine::WaitRealtime(s_adsCloseCallbackDelay);
    // Calls a copy, so the callback may start another ad and replace the member while it is still
    // running.
    if (auto closed = _onAppOpenClosed) closed();
    LoadAppOpenAd();
}

// --- the medium rectangle ---

void AdmobController::LoadBanner() {
    if (!network_) return;
    // The rectangle is rebuilt on every load, so the earlier view has to be destroyed before
    // another is created for the same format.
    if (_banner) network_->DestroyBanner(AdFormat::MediumRectangle);
    engine::BannerOptions options;
    options.position = engine::BannerOptions::Position::Bottom;
    options.width = 300;
    options.height = 250;
    network_->CreateBanner(AdFormat::MediumRectangle, BannerID, options);
    _banner = true;
    network_->LoadBanner(AdFormat::MediumRectangle, {});
    // The view starts hidden; ShowIABBanner reveals it later.
    network_->HideBanner(AdFormat::MediumRectangle);
    mrecShown_ = false;
}

void AdmobController::ShowIABBanner() {
    if (_banner) {
        network_->ShowBanner(AdFormat::MediumRectangle);
        mrecShown_ = true;
    } else {
        LoadBanner();
    }
}

void AdmobController::HideIABBanner() {
    // _banner is set only after LoadBanner has found a network, so it also vouches for network_
    // here.
    if (!_banner) return;
    network_->HideBanner(AdFormat::MediumRectangle);
    mrecShown_ = false;
}

// --- the collapsible banner ---

void AdmobController::LoadCollapsibleBanner() {
    if (!network_) return;
    // Unlike the rectangle, this view is created once and kept; retries only request new content
    // for it.
    if (!_bannerView) {
        engine::BannerOptions options;  // adaptive full width at the bottom
        options.position = engine::BannerOptions::Position::Bottom;
        network_->CreateBanner(AdFormat::CollapsibleBanner, CollapsibleBannerID, options);
        _bannerView = true;
    }
    network_->LoadBanner(AdFormat::CollapsibleBanner, {{"collapsible", "bottom"}});
    // A retry after a failed load must not bring back a banner that was hidden meanwhile.
    if (collapsibleWanted_) network_->ShowBanner(AdFormat::CollapsibleBanner);
}

engine::Routine AdmobController::CoRetryCollapsible() {
    co_await engine::WaitRealtime(kCollapsibleRetrySeconds);
    LoadCollapsibleBanner();
}

void AdmobController::ShowBannerAds() {
    // Set before loading, because LoadCollapsibleBanner reads it to decide whether to show the
    // view.
    collapsibleWanted_ = true;
    if (_bannerView)
        network_->ShowBanner(AdFormat::CollapsibleBanner);
    else
        LoadCollapsibleBanner();
}

void AdmobController::HideBannerAds() {
    // Cleared even when no view exists, so a load retried later stays hidden.
    collapsibleWanted_ = false;
    if (_bannerView) network_->HideBanner(AdFormat::CollapsibleBanner);
}

// --- events ---

void AdmobController::OnAdLoaded(const engine::AdInfo& info) {
    if (!IsMine(info.format, info.adUnitId)) return;
    if (info.format == AdFormat::AppOpen) {
        _appOpenLoadAttemp = 0;
        // A reload still waiting would make LoadAppOpenAd discard the ad that has just arrived.
        StopRoutine(_appOpenTween);
        appOpenAd = info;
    } else if (info.format == AdFormat::MediumRectangle) {
        if (auto loaded = _onBannerLoaded) loaded();
    }
}

void AdmobController::OnAdLoadFailed(AdFormat format, const std::string& adUnitId,
                                     const engine::AdError& error) {
    if (!IsMine(format, adUnitId)) return;
    engine::Log::Info(std::string("ads: ") + engine::AdFormatName(format) + " failed to load (" +
                      std::to_string(error.code) + " " + error.message + ")");
    if (format == AdFormat::AppOpen) {
        _appOpenLoadAttemp += 1;
        StartRoutine(CoAfterAppOpenFailure());
    } else if (format == AdFormat::CollapsibleBanner) {
        // At most one retry waits at a time. There is no attempt limit here: each failure books
        // another load five seconds later. A failed medium rectangle is only logged.
        StopRoutine(collapsibleRetry_);
        collapsibleRetry_ = StartRoutine(CoRetryCollapsible());
    }
}

void AdmobController::OnAdDisplayFailed(const engine::AdInfo& info, const engine::AdError& error) {
    if (info.format != AdFormat::AppOpen || !IsMine(info.format, info.adUnitId)) return;
    engine::Log::Info("ads: the app-open ad failed to show (" + error.message + ")");
    // Cleared before the callback, so code run from it no longer sees a full-screen ad. The
    // callback runs at once here, without the delay used after a normal close.
    showingAppOpen_ = false;
    if (auto closed = _onAppOpenClosed) closed();
    // The held ad is spent either way; without a new one no app-open ad would show again this run.
    LoadAppOpenAd();
}

void AdmobController::OnAdHidden(const engine::AdInfo& info) {
    if (info.format != AdFormat::AppOpen || !IsMine(info.format, info.adUnitId)) return;
    showingAppOpen_ = false;
    StopRoutine(_appOpenCloseTween);
    _appOpenCloseTween = StartRoutine(CoAfterAppOpenClosed());
}

void AdmobController::OnAdPaid(const engine::AdInfo& info, const engine::AdValue& value) {
    if (!IsMine(info.format, info.adUnitId)) return;
    switch (info.format) {
        case AdFormat::AppOpen:
            // The level and class helpers are handed over as functions, not as values read here.
            AdmobMediationTracking::LogImpression(AdmobAdKind::AppOpen, info.networkName, value,
                                                  "admob_appopen", Helper::GetCurrentLevelWithString, nullptr,
                                                  nullptr, UserTypeDefinition::GetUserType);
            break;
        case AdFormat::MediumRectangle:
            AdmobMediationTracking::LogImpression(AdmobAdKind::Banner, info.networkName, value, "Banner",
                                                  Helper::GetCurrentLevelWithString, nullptr, nullptr,
                                                  UserTypeDefinition::GetUserType);
            break;
        case AdFormat::CollapsibleBanner:
            AdmobMediationTracking::LogImpressionCollapsibleBanner(
                info.networkName, value, "Collapsible Banner Ads", Helper::GetCurrentLevelWithString, nullptr,
                nullptr, UserTypeDefinition::GetUserType);
            break;
        default:
            break;
    }
}
