// The ad networks the game earns from: full-screen ads (interstitial, rewarded video, app-open)
// that are loaded ahead and shown on request, and banner views. The game's ad adapters talk only
// to this interface; each platform installs its own implementation (the desktop a simulated
// network). Until one is installed a do-nothing network answers: it never finishes initialising,
// never fills an ad and says so once in the log, so a build without ads looks like one.
//
// Events arrive on the main thread, never from inside the call that caused them (a load that
// fails at once still reports on a later frame), so a listener may call back into the network.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

enum class AdFormat {
    Interstitial,
    Rewarded,
    AppOpen,
    Banner,             // the plain bottom banner
    CollapsibleBanner,  // a bottom banner that opens large and collapses to a strip
    MediumRectangle,    // the 300x250 banner
};
// "interstitial", "rewarded", "app_open", "banner", "collapsible_banner", "medium_rectangle".
const char* AdFormatName(AdFormat format);
bool IsFullScreen(AdFormat format);

// What the network says about the ad behind an event.
struct AdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string networkName;  // the source that filled the ad
    std::string formatLabel;  // the network's own name for the format ("INTER", "BANNER", ...)
    std::string placement;    // as given to Show; empty for banners
    double revenue = 0;       // paid events: this impression's revenue in US dollars
};

// A paid event's value as the network bills it: micros of the currency (1,000,000 = 1 unit).
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode;
};

struct AdError {
    int code = 0;
    std::string message;
};

struct BannerOptions {
    enum class Position { Bottom, Top };
    Position position = Position::Bottom;
    // Density-independent pixels; 0 x 0 is the adaptive full-width size for the orientation.
    int width = 0;
    int height = 0;
    Color background = Color::Clear();
};

class AdNetworkListener {
  public:
    virtual ~AdNetworkListener() = default;
    virtual void OnAdLoaded(const AdInfo& info) { (void)info; }
    virtual void OnAdLoadFailed(AdFormat format, const std::string& adUnitId, const AdError& error) {
        (void)format, (void)adUnitId, (void)error;
    }
    virtual void OnAdDisplayed(const AdInfo& info) { (void)info; }
    virtual void OnAdDisplayFailed(const AdInfo& info, const AdError& error) { (void)info, (void)error; }
    virtual void OnAdClicked(const AdInfo& info) { (void)info; }
    // A full-screen ad was closed.
    virtual void OnAdHidden(const AdInfo& info) { (void)info; }
    // A rewarded video was watched to its end (before it is closed).
    virtual void OnAdRewarded(const AdInfo& info) { (void)info; }
    // An impression was paid for; `info.revenue` and `value` are the same amount in two forms.
    virtual void OnAdPaid(const AdInfo& info, const AdValue& value) { (void)info, (void)value; }
    // The app came back to the foreground (true) or went to the background (false).
    virtual void OnAppStateChanged(bool foreground) { (void)foreground; }
};

class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    // Starts the network for one app key; `onInitialized` runs once it can serve ads. Each caller
    // gets its own completion.
    virtual void Initialize(const std::string& appKey, std::function<void()> onInitialized) = 0;
    // Listeners are not owned; remove one before it dies.
    virtual void AddListener(AdNetworkListener* listener) = 0;
    virtual void RemoveListener(AdNetworkListener* listener) = 0;

    // --- full-screen ads (Interstitial, Rewarded, AppOpen): one held ad per format and unit ---
    // Asks for an ad; a request while one is already on its way is folded into it.
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) = 0;
    // Shows the held ad, using it up; reports a display failure when none is ready.
    virtual void Show(AdFormat format, const std::string& adUnitId, const std::string& placement) = 0;
    // Drops a held ad without showing it.
    virtual void Discard(AdFormat format, const std::string& adUnitId) = 0;

    // --- banners: one view per banner format, hidden until shown ---
    virtual void CreateBanner(AdFormat format, const std::string& adUnitId, const BannerOptions& options) = 0;
    // Fills the view (again); `extras` are request parameters such as {"collapsible", "bottom"}.
    virtual void LoadBanner(AdFormat format, const std::map<std::string, std::string>& extras) = 0;
    virtual void ShowBanner(AdFormat format) = 0;
    virtual void HideBanner(AdFormat format) = 0;
    virtual void DestroyBanner(AdFormat format) = 0;
    virtual bool HasBanner(AdFormat format) = 0;

    // The network's own diagnostics screen, where it has one.
    virtual void ShowMediationDebugger() {}
};

// Holds the installed network. Main thread.
class AdNetworkService {
  public:
    // Never null: the do-nothing network when none is installed.
    static std::shared_ptr<AdNetwork> Current();
    // Null returns to the do-nothing network.
    static void Install(std::shared_ptr<AdNetwork> network);
    // Uninstalls `network` only if it is still the one installed.
    static void Uninstall(const AdNetwork* network);
};

}  // namespace engine
