// A stand-in ad network for the desktop and headless builds. Loads take `latency` seconds and
// fill at the `fill` rate (the draws come from engine::Random, so a seed replays them); a shown
// full-screen ad is a card over everything with a countdown and a close button, drawn with the
// engine's UI so the window and headless screenshots show the same thing. A rewarded video pays
// only once its countdown has run out; closing it earlier pays nothing. Banners are strips at the
// bottom of the screen. Every impression is paid `revenue` US dollars.
//
// Time is the world's unscaled frame time, so the headless host's virtual clock drives it too.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/AdNetwork.h"

namespace engine {
class Object;
class World;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace engine

namespace platform {

struct SimulatedAdsOptions {
    double fill = 1.0;       // share of loads that get an ad, 0..1
    double latency = 1.0;    // seconds a load (or the start-up) takes
    double revenue = 0.002;  // US dollars per impression
    double video = 5.0;      // seconds a rewarded video runs before it pays
    double skip = 3.0;       // seconds before an interstitial can be closed

    // "fill=0.8,latency=2,revenue=0.002" (any subset, any order); nullopt and `error` on a bad one.
    static std::optional<SimulatedAdsOptions> Parse(const std::string& settings, std::string* error);
    std::string ToString() const;
};

class SimulatedAdNetwork : public engine::AdNetwork {
  public:
    static constexpr int kCardSortOrder = 30000;
    static constexpr int kBannerSortOrder = 29000;
    static constexpr int kErrorNoFill = 204;
    static constexpr int kErrorNotReady = -1;

    // Builds its overlay in `world` (a persistent object named "SimulatedAds").
    SimulatedAdNetwork(engine::World& world, SimulatedAdsOptions options);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    // The network of the running world, for the script commands; null when none.
    static SimulatedAdNetwork* Active();
    // Leaves the world: removes the overlay and stops the clock. Call before the world ends; the
    // network itself may live on a little in the adapters that still hold it.
    void Shutdown();

    // --- engine::AdNetwork ---
    void Initialize(const std::string& appKey, std::function<void()> onInitialized) override;
    void AddListener(engine::AdNetworkListener* listener) override;
    void RemoveListener(engine::AdNetworkListener* listener) override;
    void Load(engine::AdFormat format, const std::string& adUnitId) override;
    bool IsReady(engine::AdFormat format, const std::string& adUnitId) override;
    void Show(engine::AdFormat format, const std::string& adUnitId, const std::string& placement) override;
    void Discard(engine::AdFormat format, const std::string& adUnitId) override;
    void CreateBanner(engine::AdFormat format, const std::string& adUnitId,
                      const engine::BannerOptions& options) override;
    void LoadBanner(engine::AdFormat format, const std::map<std::string, std::string>& extras) override;
    void ShowBanner(engine::AdFormat format) override;
    void HideBanner(engine::AdFormat format) override;
    void DestroyBanner(engine::AdFormat format) override;
    bool HasBanner(engine::AdFormat format) override;

    // --- driven by the overlay's component ---
    void Tick(double seconds);
    void AppPaused(bool paused);

    // --- what is on screen, for scripts and tests ---
    struct Card {
        engine::AdFormat format;
        std::string adUnitId;
        std::string placement;
        double elapsed = 0;
        double countdown = 0;  // seconds the countdown runs
        bool rewarded = false;
        engine::Ref<engine::Object> view;
        engine::Ref<engine::ui::Button> closeButton;
        engine::Ref<engine::ui::Text> countdownText;
        engine::Ref<engine::ui::Text> closeCountdown;  // the seconds in the close circle
        engine::Ref<engine::Object> closeIcon;         // the X, once it may close
        double Left() const { return countdown > elapsed ? countdown - elapsed : 0; }
    };
    const Card* card() const { return card_ ? &*card_ : nullptr; }
    bool CardClosable() const;
    // The close button's centre in screen pixels.
    std::optional<engine::Vec2> CloseButtonPosition() const;
    // Closes the card as its close button does.
    void CloseCard();
    bool AnyReady(engine::AdFormat format) const;
    bool BannerVisible(engine::AdFormat format) const;
    void SetFill(double fill) { options_.fill = fill; }
    const SimulatedAdsOptions& options() const { return options_; }
    int impressions() const { return impressions_; }

  private:
    struct Slot {  // one full-screen unit
        bool ready = false;
        bool loading = false;
        bool willFill = false;
        double remaining = 0;
    };
    struct BannerSlot {
        std::string adUnitId;
        engine::BannerOptions options;
        bool loaded = false;
        bool loading = false;
        bool willFill = false;
        bool visible = false;
        bool impressionPaid = false;  // for the ad loaded now
        double remaining = 0;
        engine::Ref<engine::Object> view;
    };
    using Key = std::pair<engine::AdFormat, std::string>;

    bool DrawFill();
    engine::AdInfo Info(engine::AdFormat format, const std::string& adUnitId,
                        const std::string& placement = {}) const;
    void Post(std::function<void()> event);
    template <typename F>
    void Notify(F&& call);
    void Pay(const engine::AdInfo& info);
    void FinishLoad(const Key& key, Slot& slot);
    void FinishBannerLoad(engine::AdFormat format, BannerSlot& slot);
    void RefreshBannerView(engine::AdFormat format, BannerSlot& slot);
    void BuildCard();
    void UpdateCard();
    engine::Object* BannerCanvas();

    engine::World* world_;
    SimulatedAdsOptions options_;
    engine::Ref<engine::Object> root_;
    engine::Ref<engine::Object> bannerCanvas_;
    bool initialized_ = false;
    bool initializing_ = false;
    double initRemaining_ = 0;
    std::vector<std::function<void()>> initWaiters_;
    std::vector<engine::AdNetworkListener*> listeners_;
    std::map<Key, Slot> slots_;
    std::map<engine::AdFormat, BannerSlot> banners_;
    std::optional<Card> card_;
    std::vector<std::function<void()>> posted_;
    int impressions_ = 0;
};

// The `ad wait`, `ad close` and `ad fill` script commands, on the active simulated network.
void RegisterSimulatedAdCommands();

}  // namespace platform
