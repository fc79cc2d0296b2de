/*
 * Keeps one ad per format in `adsStore`, backed by files in `adsFolder` and a saved preference,
 * and refills a slot each time its ad is shown. A login leads to GetConfig and ApplyConfig, which
 * restore the held ads and request the lacking ones. LoadAds hands each campaign item to Take,
 * which uses the file on disk or starts CoDownload. Showing runs through the two ShowAd overloads,
 * where an opener that throws counts as a failure to open. Callbacks that may outlive the
 * controller hold a Ref and test it before use.
 */
#include "ads/inhouse/AdInhouseController.h"

#include <stdexcept>

#include "ads/inhouse/CreativeCheck.h"
#include "ads/inhouse/InhouseAdsScript.h"
#include "ads/inhouse/PliqInterstitialAds.h"
#include "ads/inhouse/PliqVideoAds.h"
#include "backend/ads/PliqAds.h"
#include "backend/core/PliqService.h"
#include "backend/wire/JsonFields.h"
#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/net/Http.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/Network.h"

using backend::PliqAds;
using backend::PliqAdsType;

// --- lifecycle ----------------------------------------------------------------------------------

void AdInhouseController::OnCreate() {
    // The base call has to come first, since IsDuplicate is asked right after it. A duplicate
    // leaves before it sets a folder or registers the script command.
    PersistentSingleton<AdInhouseController>::OnCreate();
    if (IsDuplicate()) return;
    adsFolder = engine::Paths::Combine(engine::Paths::PersistentDataPath(), "adinhouse");
    RegisterInhouseAdsScript();
}

void AdInhouseController::OnStart() {
    if (IsDuplicate()) return;
    // Every login (the first, and each after the token was lost) asks for the settings again. The
    // notification is the client's, so a client made after this controller is heard as well.
    engine::Ref<AdInhouseController> self(this);
    loginSubscription_ = backend::PliqService::OnLoginSuccess.Subscribe([self] {
        if (AdInhouseController* c = self.get()) c->GetConfig();
    });
    // A login that finished before the subscription above raises no further notification, so the
    // present state is checked once as well.
    backend::PliqService* client = backend::PliqService::GetInstance();
    if (client && client->IsLoggedIn()) GetConfig();
}

void AdInhouseController::OnDestroy() {
    // Zero means no subscription, as in a duplicate, which leaves OnStart before it subscribes.
    if (loginSubscription_) backend::PliqService::OnLoginSuccess.Unsubscribe(loginSubscription_);
    loginSubscription_ = 0;
    PersistentSingleton<AdInhouseController>::OnDestroy();
}

// --- settings and the held ads ------------------------------------------------------------------

void AdInhouseController::GetConfig() {
    engine::Ref<AdInhouseController> self(this);
    PliqAds::GetConfig([self](const backend::AdsConfig& config) {
        if (AdInhouseController* c = self.get()) c->ApplyConfig(config);
    });
}

void AdInhouseController::ApplyConfig(const backend::AdsConfig& config) {
    // The held ads are read back before the three checks below, so a format is requested only when
    // its slot yields no ad. With enableFirstRequestAds off, cleaning and restoring still take
    // place but nothing is requested.
    CleanFolder(config.fileLimitCount);
    LoadPliqAdsData();
    if (!config.enableFirstRequestAds) return;
    if (!adsStore.GetIconAd()) LoadIconAd();
    if (!adsStore.GetInterstitialAd()) LoadInterstitial();
    if (!adsStore.GetVideoAd()) LoadRewardedVideo();
}

void AdInhouseController::CleanFolder(int fileLimitCount) {
    try {
        if (!engine::Files::IsDirectory(adsFolder)) return;
        std::vector<std::string> files;
        for (const std::string& name : engine::Files::ListDir(adsFolder)) {
            std::string path = engine::Paths::Combine(adsFolder, name);
            if (engine::Files::IsFile(path)) files.push_back(path);
        }
        // It is all or nothing: with a limit of 20, 19 files are all kept, while 20 files are all
        // removed, not just the oldest. Subfolders are neither counted nor removed.
        if (files.empty() || static_cast<int>(files.size()) < fileLimitCount) return;
        for (const std::string& path : files) {
            std::string why;
            // A file that cannot be removed is logged and the loop goes on with the rest.
            if (!engine::Files::Remove(path, &why)) engine::Log::Error("in-house ads: " + why);
        }
        engine::Log::Info("in-house ads: emptied the creatives' folder (" + std::to_string(files.size()) +
                          " files)");
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("in-house ads: cannot clean the folder: ") + e.what());
    }
}

void AdInhouseController::LoadPliqAdsData() {
    std::string text = engine::Prefs::GetString(keyData);
    // With nothing saved, the store in memory stays as it is.
    if (text.empty()) return;
    try {
        // Parsed into a local first, so a text that throws halfway leaves `adsStore` untouched.
        backend::PliqAdsStore held = backend::wire::FromPlainJson<backend::PliqAdsStore>(text);
        // Only creatives in our own folder count: a preference edited to point elsewhere is not
        // followed.
        for (int t = 1; t <= 7; ++t) {
            auto type = static_cast<PliqAdsType>(t);
            std::optional<AdsData>* slot = held.Slot(type);
            // The stored type must match the slot it sits in, because later code picks layouts and
            // reports shows by `type`. The parent folder is compared exactly, so a file in a
            // subfolder of `adsFolder` is dropped too.
            if (*slot && ((*slot)->type != type || engine::Files::ParentOf((*slot)->filePath) != adsFolder))
                slot->reset();
        }
        adsStore = std::move(held);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("in-house ads: the held ads cannot be read: ") + e.what());
    }
}

void AdInhouseController::SavePliqAdsData() {
    try {
        engine::Prefs::SetString(keyData, backend::wire::ToPlainJson(adsStore));
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("in-house ads: the held ads cannot be saved: ") + e.what());
    }
}

// --- loading ------------------------------------------------------------------------------------

void AdInhouseController::LoadAds(AdsType type) {
    // The slot is emptied before the request goes out, so the format has no ad to show until Take
    // or CoDownload fills it again. If the request fails or brings no campaign, it stays empty
    // until another load.
    adsStore.ResetAds(type);
    engine::Ref<AdInhouseController> self(this);
    PliqAds::LoadAds(
        static_cast<int>(type),
        [self](std::optional<backend::Campaign> campaign) {
            AdInhouseController* c = self.get();
            if (!c || !campaign) return;
            for (const backend::AdsItem& item : campaign->ads) c->Take(*campaign, item);
        },
        [type](long long code, const std::string& message) {
            engine::Log::Debug("in-house ads: no " + backend::PliqAdsTypeName(type) + " campaign (" +
                               std::to_string(code) + " " + message + ")");
        });
}

// Sorts one campaign item into one of four outcomes: skipped or refused, taken from disk at once,
// left to a download already running, or downloaded. The store is updated only when the file is in
// place.
void AdInhouseController::Take(const backend::Campaign& campaign, const backend::AdsItem& item) {
    std::string file = item.LocalFileName();
    if (file.empty()) {
        engine::Log::Warning("in-house ads: campaign " + campaign.id + " has an item of type " +
                             std::to_string(item.type) + " without a known format or URL; skipped");
        return;
    }
    std::string why;
    if (!engine::net::IsAllowedUrl(item.url, &why)) {
        engine::Log::Warning("in-house ads: campaign " + campaign.id + " creative " + item.url +
                             " refused: " + why);
        return;
    }
    // A creative already in the folder costs no download; only the slot and the preference are
    // renewed.
    if (item.IsAdsAvaiable(adsFolder)) {
        adsStore.UpdateAdsData(campaign, item, adsFolder);
        SavePliqAdsData();
        return;
    }
    // The key is the local file name, so two items that map to the same name never write the same
    // file at once. The name is inserted before the routine starts, which lets the next item of
    // the same campaign see it.
    if (downloading_.count(file)) return;  // already on its way
    downloading_.insert(file);
    StartRoutine(CoDownload(campaign, item));
}

// Both arguments are taken by value: the routine is suspended across frames, long after the
// references held by Take have ended.
engine::Routine AdInhouseController::CoDownload(backend::Campaign campaign, backend::AdsItem item) {
    std::string file = item.LocalFileName();
    engine::net::HttpRequest request;
    request.url = item.url;
    request.timeoutSeconds = kDownloadTimeoutSeconds;
    request.maxBodyBytes = kMaxDownloadBytes;
    std::unique_ptr<engine::net::HttpCall> call = engine::net::Http::Start(std::move(request));
    // The wait condition gets a plain pointer, since a unique_ptr cannot be copied into it. `call`
    // lives in the routine's own frame and so outlasts the wait.
    engine::net::HttpCall* inFlight = call.get();
    co_await engine::WaitUntil([inFlight] { return inFlight->done(); });
    // Erased before any of the exits below, so that a failed download can be tried again by a
    // later load.
    downloading_.erase(file);
    const engine::net::HttpResponse& response = call->response();
    // A body counts only with an answer, no transport error and a 2xx status: 204 passes here and
    // is then refused by StoreCreative for its empty body.
    if (!response.answered || !response.error.empty() || response.status < 200 || response.status >= 300) {
        std::string why = !response.error.empty() ? response.error
                          : response.answered     ? "HTTP " + std::to_string(response.status)
                                                  : "no answer";
        engine::Log::Error("in-house ads: download of " + item.url + " failed: " + why);
        co_return;
    }
    std::string why;
    auto type = static_cast<PliqAdsType>(item.type);
    if (!inhouse_ads::StoreCreative(type, response.body, item.GetAdsPath(adsFolder), &why)) {
        engine::Log::Error("in-house ads: " + item.url + " is no " + backend::PliqAdsTypeName(type) +
                           " creative: " + why);
        co_return;
    }
    // Comes after StoreCreative has succeeded, so a slot is never pointed at a creative that
    // failed its check.
    adsStore.UpdateAdsData(campaign, item, adsFolder);
    SavePliqAdsData();
}

// --- readiness ----------------------------------------------------------------------------------

bool AdInhouseController::IsNetworkEnabled() {
    return engine::Network::IsReachable();
}

bool AdInhouseController::IsBannerAdsReady() const {
    return IsNetworkEnabled() && adsStore.GetBannerAd().has_value();
}

bool AdInhouseController::IsInterstitialAdsReady() {
    return IsNetworkEnabled() && adsStore.GetInterstitialAd().has_value();
}

bool AdInhouseController::IsVideoRewardAdsReady() {
    return IsNetworkEnabled() && adsStore.GetVideoAd().has_value();
}

// --- showing ------------------------------------------------------------------------------------

bool AdInhouseController::ShowAd(AdsType type, const OpenHandler& onOpenAd) {
    // This is a copy, so the ad being shown does not depend on the slot, which LoadAds empties
    // below.
    std::optional<AdsData> data = adsStore.GetAdsData(type);
    bool opened = false;
    if (!data)
        OnAdLoadFailEvent.Raise(std::runtime_error("Load Ad " + backend::PliqAdsTypeName(type) + " failed"));
    else
        opened = ShowAd(*data, onOpenAd);
    // Runs after a show, a failed opening and an empty slot alike. It must stay behind the
    // opening, because it resets the slot that was just read.
    LoadAds(type);
    return opened;
}

bool AdInhouseController::ShowAd(const AdsData& adsData, const OpenHandler& onOpenAd) {
    try {
        // The opener has no return value; it reports failure by throwing, and then neither the
        // opened event nor the show report goes out.
        if (onOpenAd) onOpenAd(adsData);
        OnAdOpenedEvent.Raise(adsData);
    } catch (const std::exception& e) {
        // Nothing was shown, so nothing is reported as shown.
        OnAdOpenFailEvent.Raise(adsData, e);
        return false;
    }
    PliqAds::ActionAds(backend::AdsActionType::Show, static_cast<int>(adsData.type), adsData.id);
    return true;
}

void AdInhouseController::ShowInterstitial(std::function<void()> onAdClosed) {
    // The opener runs inside this call and is not kept, which is why capturing `this` is enough. A
    // view that cannot be created is turned into an exception, so ShowAd raises the failure event
    // and returns false.
    bool opened = OnShowInterstitialAd([this, onAdClosed](const AdsData& data) {
        // The layout follows the ad's own format, not the screen's orientation at this moment.
        const auto& layout =
            data.type == PliqAdsType::AdFullLandscape ? interstitialLandscape : interstitialPortrait;
        std::string why;
        if (!PliqInterstitialAds::Create(object(), layout, data, onAdClosed, &why))
            throw std::runtime_error(why);
    });
    // Once an ad has opened, the view holds `onAdClosed`; calling it here only in the other case
    // keeps it from running twice.
    if (!opened && onAdClosed) onAdClosed();
}

void AdInhouseController::ShowVideoAds(std::function<void()> onUserEarnedReward,
                                       std::function<void()> onAdClosed) {
    // The result is not used, so callers learn of a failed opening from the failure events rather
    // than from the two callbacks.
    OnShowVideoAd([this, onUserEarnedReward, onAdClosed](const AdsData& data) {
        const auto& layout = data.type == PliqAdsType::VideoAdLandscape ? videoLandscape : videoPortrait;
        std::string why;
        if (!PliqVideoAds::Create(object(), layout, data, onUserEarnedReward, onAdClosed, &why))
            throw std::runtime_error(why);
    });
}

void AdInhouseController::OnClickAd(const AdsData& adsData) {
    // Raised before the link is checked, so subscribers hear of a tap even when nothing is opened.
    OnAdClickEvent.Raise(adsData);
    engine::net::UrlParts parts;
    if (!engine::net::ParseHttpUrl(adsData.urlRedirect, &parts)) {
        engine::Log::Warning("in-house ads: the install link \"" + adsData.urlRedirect +
                             "\" is no http(s) URL; not opened");
        return;
    }
    engine::UrlOpener::Get().Open(adsData.urlRedirect);
}

void AdInhouseController::OnCLoseAd(const AdsData& adsData) {
    OnAdCloseEvent.Raise(adsData);
}

void AdInhouseController::ReportClick(const AdsData& adsData) {
    // OnClickAd sends no report of its own, so a view that called it directly would leave the
    // click uncounted.
    PliqAds::ActionAds(backend::AdsActionType::Click, static_cast<int>(adsData.type), adsData.id);
    OnClickAd(adsData);
}
