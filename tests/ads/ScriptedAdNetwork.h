// An ad network the test plays: it records every call the adapters make and sends the events the
// test asks for, at once. With the backend receiver of AdsFixture.h (the game has none of its own
// yet) the only stand-in in these tests; everything between the two is the game's.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/time/Time.h"

namespace ads_test {

using engine::AdFormat;

// Code under test changes only the public fields when it calls in, and no listener hears anything
// until the test calls an event method such as Loaded or Hidden, which goes through Each to the
// registered listeners. Readiness is kept per format and ad unit: Loaded sets it for full-screen
// formats, Show and Discard clear it. Banners are kept one per format. Show sends no event by
// itself, so a test follows it with Hidden, DisplayFailed or Rewarded in the order it needs.
// Start-up stays pending in the same way until FinishInitialize.
class ScriptedAdNetwork : public engine::AdNetwork {
  public:
    struct Call {
        AdFormat format;
        std::string adUnitId;
        double at;  // realtime when it was made
    };
    struct Banner {
        std::string adUnitId;
        engine::BannerOptions options;
        bool visible = false;
        int loads = 0;
        std::map<std::string, std::string> lastExtras;
    };

    // --- engine::AdNetwork ---
    void Initialize(const std::string& appKey, std::function<void()> onInitialized) override {
        appKeys.push_back(appKey);
        // The callback is held, not run, so a test can look at the state between asking for
        // start-up and its end. An empty function is skipped because calling one throws.
        if (onInitialized) pendingInit.push_back(std::move(onInitialized));
    }
    // Pointers are not owned and not checked for duplicates: a listener added twice hears each
    // event twice, and one RemoveListener drops both entries.
    void AddListener(engine::AdNetworkListener* l) override { listeners.push_back(l); }
    void RemoveListener(engine::AdNetworkListener* l) override {
        listeners.erase(std::remove(listeners.begin(), listeners.end(), l), listeners.end());
    }
    void Load(AdFormat format, const std::string& adUnitId) override {
        loads.push_back({format, adUnitId, engine::Time::realtimeSinceStartup()});
    }
    // The index operator adds a false entry for a pair it has not seen, so an ad that was never
    // loaded reads as not ready.
    bool IsReady(AdFormat format, const std::string& adUnitId) override { return ready[{format, adUnitId}]; }
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement) override {
        shows.push_back({format, adUnitId, engine::Time::realtimeSinceStartup()});
        showPlacements.push_back(placement);
        // A show uses the ad up, and the next one needs another Loaded. The call is recorded above
        // whether or not the ad was ready.
        ready[{format, adUnitId}] = false;
    }
    void Discard(AdFormat format, const std::string& adUnitId) override {
        ready[{format, adUnitId}] = false;
        ++discards;
    }
    void CreateBanner(AdFormat format, const std::string& adUnitId,
                      const engine::BannerOptions& options) override {
        // Starts from a blank Banner, so creating a format again resets its load count, visibility
        // and extras.
        Banner b;
        b.adUnitId = adUnitId;
        b.options = options;
        banners[format] = b;
    }
    void LoadBanner(AdFormat format, const std::map<std::string, std::string>& extras) override {
        auto it = banners.find(format);
        // A load for a banner that was not created leaves no trace, not even in loads.
        if (it == banners.end()) return;
        ++it->second.loads;
        it->second.lastExtras = extras;
        loads.push_back({format, it->second.adUnitId, engine::Time::realtimeSinceStartup()});
    }
    void ShowBanner(AdFormat format) override {
        // The count check keeps the index operator from creating a banner, which would make
        // HasBanner true.
        if (banners.count(format)) banners[format].visible = true;
    }
    void HideBanner(AdFormat format) override {
        if (banners.count(format)) banners[format].visible = false;
    }
    void DestroyBanner(AdFormat format) override { banners.erase(format); }
    bool HasBanner(AdFormat format) override { return banners.count(format) > 0; }

    // --- the test plays the network ---
    void FinishInitialize() {
        // The list is emptied before the callbacks run: one that calls Initialize again waits for
        // the next FinishInitialize and does not change the vector being walked.
        auto waiting = std::move(pendingInit);
        pendingInit.clear();
        for (auto& w : waiting) w();
    }
    engine::AdInfo Info(AdFormat format, const std::string& unit, double revenue = 0) const {
        engine::AdInfo info;
        info.format = format;
        info.adUnitId = unit;
        info.networkName = "TestSource";
        info.formatLabel = engine::AdFormatName(format);
        info.revenue = revenue;
        return info;
    }
    void Loaded(AdFormat format, const std::string& unit) {
        // Set before the listeners run, so one that checks IsReady or calls Show from inside
        // OnAdLoaded finds the ad there. Banner formats never become ready.
        if (engine::IsFullScreen(format)) ready[{format, unit}] = true;
        Each([&](engine::AdNetworkListener& l) { l.OnAdLoaded(Info(format, unit)); });
    }
    void LoadFailed(AdFormat format, const std::string& unit) {
        // The ready flag is left as it was: an ad loaded earlier for the same pair still counts as
        // ready.
        Each([&](engine::AdNetworkListener& l) { l.OnAdLoadFailed(format, unit, {204, "no fill"}); });
    }
    void Hidden(AdFormat format, const std::string& unit) {
        Each([&](engine::AdNetworkListener& l) { l.OnAdHidden(Info(format, unit)); });
    }
    void DisplayFailed(AdFormat format, const std::string& unit) {
        Each([&](engine::AdNetworkListener& l) { l.OnAdDisplayFailed(Info(format, unit), {-1, "broken"}); });
    }
    void Rewarded(const std::string& unit) {
        Each([&](engine::AdNetworkListener& l) { l.OnAdRewarded(Info(AdFormat::Rewarded, unit)); });
    }
    void Paid(AdFormat format, const std::string& unit, double revenue, engine::AdValue value,
              const std::string& placement = "") {
        // The revenue in the info and the separate value are passed on as given. Neither is worked
        // out from the other, so the test keeps them in step.
        engine::AdInfo info = Info(format, unit, revenue);
        info.placement = placement;
        Each([&](engine::AdNetworkListener& l) { l.OnAdPaid(info, value); });
    }
    void AppState(bool foreground) {
        Each([&](engine::AdNetworkListener& l) { l.OnAppStateChanged(foreground); });
    }

    // Loads of one format, in order.
    std::vector<Call> LoadsOf(AdFormat format) const {
        std::vector<Call> out;
        for (const Call& c : loads)
            if (c.format == format) out.push_back(c);
        return out;
    }
    int ShowsOf(AdFormat format) const {
        return static_cast<int>(
            std::count_if(shows.begin(), shows.end(), [&](const Call& c) { return c.format == format; }));
    }

    std::vector<std::string> appKeys;
    std::vector<std::function<void()>> pendingInit;
    std::vector<engine::AdNetworkListener*> listeners;
    std::map<std::pair<AdFormat, std::string>, bool> ready;
    std::vector<Call> loads;
    std::vector<Call> shows;
    // Grows together with shows: entry i is the placement of shows[i].
    std::vector<std::string> showPlacements;
    std::map<AdFormat, Banner> banners;
    int discards = 0;

  private:
    template <typename F>
    void Each(F&& f) {
        // Walks a copy because a listener may add or remove listeners while it handles the event.
        // The lookup in the live list skips one that an earlier listener has just removed and that
        // may already be destroyed; one just added waits for the next event.
        auto copy = listeners;
        for (auto* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end()) f(*l);
    }
};

}  // namespace ads_test
