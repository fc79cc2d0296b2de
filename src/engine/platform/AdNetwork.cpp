/*
 * Holds the slot for the current ad network and supplies a do-nothing one while the slot is empty,
 * so callers of Current() have an object to call either way. Install fills the slot, and Uninstall
 * empties it only if it holds the given network. The slot has no lock, so these calls must not
 * overlap across threads.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/io/Log.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Banner:
            return "banner";
        case AdFormat::CollapsibleBanner:
            return "collapsible_banner";
        case AdFormat::MediumRectangle:
            return "medium_rectangle";
    }
    // Reached only by a value that matches no case. Having no default label lets compilers warn
    // when an enumerator is not handled.
    return "unknown";
}

bool IsFullScreen(AdFormat format) {
    // A format added to the enum counts as not full-screen until it is listed here.
    return format == AdFormat::Interstitial || format == AdFormat::Rewarded || format == AdFormat::AppOpen;
}

namespace {

// No network: nothing initialises, loads or shows. The first request says so, so a build that
// forgot to install a network does not look like one with empty ad inventory.
class NoAdNetwork : public AdNetwork {
  public:
    // The callback is dropped without being run, so callers must not depend on it to continue.
    void Initialize(const std::string&, std::function<void()>) override { Warn("initialise"); }
    // Listeners are not kept, so a load or show request here leads to no event.
    void AddListener(AdNetworkListener*) override {}
    void RemoveListener(AdNetworkListener*) override {}
    void Load(AdFormat format, const std::string&) override {
        Warn(std::string("load ") + AdFormatName(format));
    }
    bool IsReady(AdFormat, const std::string&) override { return false; }
    void Show(AdFormat format, const std::string&, const std::string&) override {
        Warn(std::string("show ") + AdFormatName(format));
    }
    void Discard(AdFormat, const std::string&) override {}
    void CreateBanner(AdFormat, const std::string&, const BannerOptions&) override {}
    void LoadBanner(AdFormat format, const std::map<std::string, std::string>&) override {
        Warn(std::string("load ") + AdFormatName(format));
    }
    void ShowBanner(AdFormat) override {}
    void HideBanner(AdFormat) override {}
    void DestroyBanner(AdFormat) override {}
    bool HasBanner(AdFormat) override { return false; }

  private:
    void Warn(const std::string& what) {
        // One flag serves initialise, load and show alike; whichever comes first is named in the
        // log and later ones stay silent.
        if (warned_) return;
        warned_ = true;
        Log::Warning(
            "ads: no ad network on this platform; nothing is loaded or shown (first request: " + what + ")");
    }
    bool warned_ = false;
};

std::shared_ptr<AdNetwork>& Installed() {
    // Built on first use, so installing from another static object's constructor does not depend
    // on initialisation order.
    static std::shared_ptr<AdNetwork> installed;
    return installed;
}

}  // namespace

std::shared_ptr<AdNetwork> AdNetworkService::Current() {
    // One instance lasts for the whole process, which is what makes its warning appear once.
    static const auto none = std::make_shared<NoAdNetwork>();
    // The caller receives a shared pointer, so the network it got outlives a later Uninstall for
    // as long as it is held.
    return Installed() ? Installed() : none;
}

void AdNetworkService::Install(std::shared_ptr<AdNetwork> network) {
    Installed() = std::move(network);
}

void AdNetworkService::Uninstall(const AdNetwork* network) {
    if (Installed().get() == network) Installed().reset();
}

}  // namespace engine
