/*
 * Runs a pretend ad network on frame time: requests set timers, and Tick, called by a component on
 * a persistent object, counts them down and tells the listeners the outcome. Answers known at once
 * go through Post and are heard in the next Tick, after the call that caused them has returned.
 * Full-screen units sit in slots_ and pass from loading to ready to the one card_ on screen, while
 * banners_ holds one banner per format. Loads are refused until Initialize has run its course, and
 * Shutdown must come before the world ends.
 */
#include "platform/desktop/SimulatedAds.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/io/Log.h"
#include "engine/script/Script.h"
#include "engine/time/Time.h"

namespace platform {

using engine::AdFormat;

// --- options ---

std::optional<SimulatedAdsOptions> SimulatedAdsOptions::Parse(const std::string& settings,
                                                              std::string* error) {
    // Starts from the defaults, so "fill=0.8,latency=2" leaves revenue at 0.002, and an empty
    // string gives the defaults unchanged. A key given twice keeps its last value.
    SimulatedAdsOptions o;
    std::stringstream in(settings);
    std::string part;
    auto fail = [&](const std::string& why) -> std::optional<SimulatedAdsOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    while (std::getline(in, part, ',')) {
        // Lets stray commas through: "fill=1,,skip=2" reads as two settings.
        if (part.empty()) continue;
        auto eq = part.find('=');
        if (eq == std::string::npos) return fail("'" + part + "' is not KEY=VALUE");
        std::string key = part.substr(0, eq);
        double value = 0;
        // Infinity and NaN are refused here because these values become timers and amounts that
        // are later subtracted and compared.
        if (!engine::ParseNumber(part.substr(eq + 1), value) || !std::isfinite(value) || value < 0)
            return fail("'" + part + "' needs a number >= 0");
        if (key == "fill") {
            if (value > 1) return fail("fill is a share between 0 and 1, not " + part.substr(eq + 1));
            o.fill = value;
        } else if (key == "latency")
            o.latency = value;
        else if (key == "revenue")
            o.revenue = value;
        else if (key == "video")
            o.video = value;
        else if (key == "skip")
            o.skip = value;
        else
            return fail("unknown key '" + key + "' (fill, latency, revenue, video, skip)");
    }
    // Reached only when every part was good; one bad part drops the settings read before it as
    // well.
    return o;
}

// Writes the KEY=VALUE list that Parse reads. The defaults give
// "fill=1,latency=1,revenue=0.002,video=5,skip=3"; the stream's default precision keeps six
// significant digits.
std::string SimulatedAdsOptions::ToString() const {
    std::ostringstream out;
    out << "fill=" << fill << ",latency=" << latency << ",revenue=" << revenue << ",video=" << video
        << ",skip=" << skip;
    return out.str();
}

// --- the overlay's component: the network's clock and the app's foreground changes ---

namespace {

class SimulatedAdsDriver : public engine::Component {
  public:
    // Set by the network's constructor and cleared by its Shutdown, so a frame that still reaches
    // this component afterwards does nothing.
    SimulatedAdNetwork* network = nullptr;
    void OnFrame() override {
        // Unscaled time keeps loads and countdowns running while the game has slowed or stopped
        // its own time scale.
        if (network) network->Tick(engine::Time::unscaledDeltaTime());
    }
    void OnAppPause(bool paused) override {
        if (network) network->AppPaused(paused);
    }
};

// The network constructed last, until its own Shutdown clears it. It is not owned here.
SimulatedAdNetwork* gActive = nullptr;

}  // namespace

SimulatedAdNetwork* SimulatedAdNetwork::Active() {
    return gActive;
}

SimulatedAdNetwork::SimulatedAdNetwork(engine::World& world, SimulatedAdsOptions options)
    : world_(&world), options_(options) {
    engine::Object* root = world.Create("SimulatedAds");
    // The clock hangs on this object, so it has to outlive scene changes or loads in progress
    // would never finish.
    world.DontDestroyOnLoad(root);
    root->Add<SimulatedAdsDriver>()->network = this;
    root_ = root;
    gActive = this;
    // The callback holds `this` and reads the live state whenever it runs, which is why Shutdown
    // has to remove the section before the network goes away.
    engine::Inspector::AddSection("adNetwork", [this](engine::World&) {
        nlohmann::json out;
        out["options"] = options_.ToString();
        out["initialized"] = initialized_;
        nlohmann::json ready = nlohmann::json::array(), loading = nlohmann::json::array();
        for (const auto& [key, slot] : slots_) {
            // Slots are named by format and unit together, since two units of one format are
            // loaded separately.
            std::string name = std::string(engine::AdFormatName(key.first)) + ":" + key.second;
            if (slot.ready) ready.push_back(name);
            if (slot.loading) loading.push_back(name);
        }
        out["ready"] = ready;
        out["loading"] = loading;
        nlohmann::json banners = nlohmann::json::object();
        for (const auto& [format, b] : banners_)
            banners[engine::AdFormatName(format)] = {
                {"loaded", b.loaded}, {"visible", b.visible}, {"loading", b.loading}};
        out["banners"] = banners;
        if (card_)
            out["card"] = {{"format", engine::AdFormatName(card_->format)},
                           {"placement", card_->placement},
                           {"secondsLeft", card_->Left()},
                           {"closable", CardClosable()},
                           {"rewarded", card_->rewarded}};
        else
            out["card"] = nullptr;
        out["impressions"] = impressions_;
        return out;
    });
}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    Shutdown();
}

// May be called more than once: the destructor calls it again, and the second pass stops at the
// null world_.
void SimulatedAdNetwork::Shutdown() {
    // If a newer network has become the active one, its pointer and its inspector section are left
    // in place.
    if (gActive == this) {
        gActive = nullptr;
        engine::Inspector::RemoveSection("adNetwork");
    }
    if (!world_) return;
    if (engine::Object* root = root_.get()) {
        // Detached before the object is destroyed, so the component can't call into a network that
        // has left the world.
        if (auto* driver = root->Get<SimulatedAdsDriver>()) driver->network = nullptr;
        world_->Destroy(root);
    }
    world_ = nullptr;
    // The card and the queued events are dropped without telling the listeners; no OnAdHidden is
    // sent for an ad that was on screen.
    card_.reset();
    posted_.clear();
}

// --- events ---

void SimulatedAdNetwork::Post(std::function<void()> event) {
    // Waits for the next Tick. An event posted while Tick runs the queue goes to the Tick after
    // that, so listeners that answer each other can't loop within one frame.
    posted_.push_back(std::move(event));
}

// Works from a copy of the list, so the loop survives changes to listeners_. A listener added
// during the call is not in the copy and first hears the next event.
template <typename F>
void SimulatedAdNetwork::Notify(F&& call) {
    // A listener may remove itself or another one while it runs; only those still listening hear it.
    auto snapshot = listeners_;
    for (engine::AdNetworkListener* l : snapshot)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) call(*l);
}

void SimulatedAdNetwork::AddListener(engine::AdNetworkListener* listener) {
    // Null and repeated listeners are ignored, so nobody hears an event twice.
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void SimulatedAdNetwork::RemoveListener(engine::AdNetworkListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

engine::AdInfo SimulatedAdNetwork::Info(AdFormat format, const std::string& adUnitId,
                                        const std::string& placement) const {
    engine::AdInfo info;
    info.format = format;
    info.adUnitId = adUnitId;
    info.networkName = "Simulated";
    info.formatLabel = engine::AdFormatName(format);
    info.placement = placement;
    info.revenue = options_.revenue;
    return info;
}

// At 1 and above or 0 and below the answer is fixed and no random number is drawn, so such loads
// don't shift the seeded sequence for the rest of the game.
bool SimulatedAdNetwork::DrawFill() {
    if (options_.fill >= 1) return true;
    if (options_.fill <= 0) return false;
    return engine::Random::Value() < options_.fill;
}

// The impression is counted at once, but the listeners hear of the payment in the next Tick.
void SimulatedAdNetwork::Pay(const engine::AdInfo& info) {
    ++impressions_;
    // The amount is in millionths of a dollar: 0.002 becomes 2000. Rounding keeps a product that
    // lands just below a whole number from losing a unit.
    engine::AdValue value{static_cast<int64_t>(std::llround(info.revenue * 1e6)), "USD"};
    Post([this, info, value] { Notify([&](engine::AdNetworkListener& l) { l.OnAdPaid(info, value); }); });
}

// --- start-up ---

void SimulatedAdNetwork::Initialize(const std::string& appKey, std::function<void()> onInitialized) {
    (void)appKey;
    // Even when start-up is over the callback is posted, so it never runs inside the caller's own
    // call.
    if (initialized_) {
        if (onInitialized) Post(std::move(onInitialized));
        return;
    }
    if (onInitialized) initWaiters_.push_back(std::move(onInitialized));
    // A second call during start-up only adds its callback to the waiters; the countdown is not
    // restarted.
    if (!initializing_) {
        initializing_ = true;
        initRemaining_ = options_.latency;
    }
}

// --- full-screen ads ---

void SimulatedAdNetwork::Load(AdFormat format, const std::string& adUnitId) {
    // Banner formats are loaded through LoadBanner, so slots_ holds full-screen formats only.
    if (!engine::IsFullScreen(format)) return;
    if (!initialized_) {
        Post([this, format, adUnitId] {
            Notify([&](engine::AdNetworkListener& l) {
                l.OnAdLoadFailed(format, adUnitId, {kErrorNotReady, "the network is not initialised"});
            });
        });
        return;
    }
    Slot& slot = slots_[{format, adUnitId}];
    // A load already under way answers for both requests with a single event.
    if (slot.loading) return;
    // An ad that is still unused is reported again without a new draw or another wait.
    if (slot.ready) {
        engine::AdInfo info = Info(format, adUnitId);
        Post([this, info] { Notify([&](engine::AdNetworkListener& l) { l.OnAdLoaded(info); }); });
        return;
    }
    slot.loading = true;
    // The outcome is settled when the load is asked for, so a later SetFill doesn't change loads
    // in progress, and draws follow the order of the requests.
    slot.willFill = DrawFill();
    slot.remaining = options_.latency;
}

bool SimulatedAdNetwork::IsReady(AdFormat format, const std::string& adUnitId) {
    // Uses find rather than the index operator, so asking about an unknown unit doesn't create a
    // slot for it.
    auto it = slots_.find({format, adUnitId});
    return it != slots_.end() && it->second.ready;
}

bool SimulatedAdNetwork::AnyReady(AdFormat format) const {
    // A loaded banner counts even while it is hidden; for full-screen formats one ready unit is
    // enough.
    if (!engine::IsFullScreen(format)) {
        auto it = banners_.find(format);
        return it != banners_.end() && it->second.loaded;
    }
    for (const auto& [key, slot] : slots_)
        if (key.first == format && slot.ready) return true;
    return false;
}

void SimulatedAdNetwork::Discard(AdFormat format, const std::string& adUnitId) {
    auto it = slots_.find({format, adUnitId});
    // Only the finished ad is given up. A load still in progress carries on and can make the slot
    // ready again.
    if (it != slots_.end()) it->second.ready = false;
}

void SimulatedAdNetwork::Show(AdFormat format, const std::string& adUnitId, const std::string& placement) {
    engine::AdInfo info = Info(format, adUnitId, placement);
    auto failed = [this, info](std::string why) {
        Post([this, info, why] {
            Notify([&](engine::AdNetworkListener& l) { l.OnAdDisplayFailed(info, {kErrorNotReady, why}); });
        });
    };
    if (!world_) return failed("the network has shut down");
    if (card_) return failed("another ad is on screen");
    if (!IsReady(format, adUnitId)) return failed("no ad is loaded");
    // Showing uses up the ad, so the unit needs another Load before it can be shown again.
    slots_[{format, adUnitId}].ready = false;
    Card card;
    card.format = format;
    card.adUnitId = adUnitId;
    card.placement = placement;
    // By default 5 s for a rewarded video and 3 s for an interstitial; an app-open ad gets 0 and
    // can be closed at once.
    card.countdown = format == AdFormat::Rewarded       ? options_.video
                     : format == AdFormat::Interstitial ? options_.skip
                                                        : 0;
    // BuildCard reads and fills card_, so the card has to be stored first.
    card_ = card;
    BuildCard();
    // Posted before Pay posts its own event, so listeners hear OnAdDisplayed ahead of OnAdPaid.
    Post([this, info] { Notify([&](engine::AdNetworkListener& l) { l.OnAdDisplayed(info); }); });
    Pay(info);
}

bool SimulatedAdNetwork::CardClosable() const {
    if (!card_) return false;
    // A rewarded video may be closed at any time (without its reward); an interstitial after its countdown.
    return card_->format != AdFormat::Interstitial || card_->Left() <= 0;
}

void SimulatedAdNetwork::CloseCard() {
    if (!card_ || !CardClosable()) return;
    // Copied out of the card before the reset below clears it.
    engine::AdInfo info = Info(card_->format, card_->adUnitId, card_->placement);
    if (engine::Object* view = card_->view.get(); view && world_) world_->Destroy(view);
    card_.reset();
    Post([this, info] { Notify([&](engine::AdNetworkListener& l) { l.OnAdHidden(info); }); });
}

// Called from Tick, so the listeners are told directly instead of through the queue. The slot is
// updated first, which lets a listener call Show from OnAdLoaded.
void SimulatedAdNetwork::FinishLoad(const Key& key, Slot& slot) {
    slot.loading = false;
    if (slot.willFill) {
        slot.ready = true;
        engine::AdInfo info = Info(key.first, key.second);
        Notify([&](engine::AdNetworkListener& l) { l.OnAdLoaded(info); });
    } else {
        Notify([&](engine::AdNetworkListener& l) {
            l.OnAdLoadFailed(key.first, key.second, {kErrorNoFill, "no fill"});
        });
    }
}

// --- banners ---

void SimulatedAdNetwork::CreateBanner(AdFormat format, const std::string& adUnitId,
                                      const engine::BannerOptions& options) {
    if (engine::IsFullScreen(format)) return;
    // A format has one banner at most. The new one starts hidden and unloaded, whatever state the
    // old one was in.
    DestroyBanner(format);
    BannerSlot& slot = banners_[format];
    slot.adUnitId = adUnitId;
    slot.options = options;
}

void SimulatedAdNetwork::LoadBanner(AdFormat format, const std::map<std::string, std::string>& extras) {
    (void)extras;
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    BannerSlot& slot = it->second;
    if (!initialized_) {
        // The event carries its own copy of the unit, as the banner may be destroyed before the
        // next Tick.
        std::string unit = slot.adUnitId;
        Post([this, format, unit] {
            Notify([&](engine::AdNetworkListener& l) {
                l.OnAdLoadFailed(format, unit, {kErrorNotReady, "the network is not initialised"});
            });
        });
        return;
    }
    if (slot.loading) return;
    // An ad loaded earlier stays in place meanwhile, and remains if this load gets no fill.
    slot.loading = true;
    slot.willFill = DrawFill();
    slot.remaining = options_.latency;
}

void SimulatedAdNetwork::FinishBannerLoad(AdFormat format, BannerSlot& slot) {
    slot.loading = false;
    // A listener may destroy the banner while it is being told, which erases the slot; the copy
    // keeps the name valid for the listeners after it.
    std::string unit = slot.adUnitId;
    if (slot.willFill) {
        slot.loaded = true;
        // A fresh ad earns its own impression, even when it replaces one in a strip that is
        // already showing.
        slot.impressionPaid = false;
        RefreshBannerView(format, slot);
        engine::AdInfo info = Info(format, unit);
        Notify([&](engine::AdNetworkListener& l) { l.OnAdLoaded(info); });
    } else {
        Notify([&](engine::AdNetworkListener& l) {
            l.OnAdLoadFailed(format, unit, {kErrorNoFill, "no fill"});
        });
    }
}

void SimulatedAdNetwork::ShowBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    // Remembered even when nothing is loaded yet; the strip then appears as soon as
    // FinishBannerLoad succeeds.
    it->second.visible = true;
    RefreshBannerView(format, it->second);
}

void SimulatedAdNetwork::HideBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    it->second.visible = false;
    RefreshBannerView(format, it->second);
}

void SimulatedAdNetwork::DestroyBanner(AdFormat format) {
    auto it = banners_.find(format);
    if (it == banners_.end()) return;
    if (engine::Object* view = it->second.view.get(); view && world_) world_->Destroy(view);
    // A load in progress disappears with the slot and no event is sent for it.
    banners_.erase(it);
}

bool SimulatedAdNetwork::HasBanner(AdFormat format) {
    return banners_.count(format) > 0;
}

bool SimulatedAdNetwork::BannerVisible(AdFormat format) const {
    auto it = banners_.find(format);
    return it != banners_.end() && it->second.visible && it->second.loaded;
}

// --- the clock ---

void SimulatedAdNetwork::Tick(double seconds) {
    // The queue is emptied before its events run, since they may post more and so change posted_
    // during the loop.
    auto posted = std::move(posted_);
    posted_.clear();
    for (auto& event : posted) event();

    if (initializing_) {
        initRemaining_ -= seconds;
        if (initRemaining_ <= 0) {
            initializing_ = false;
            // Set before the waiters run, so a callback can call Load straight away and have it
            // accepted.
            initialized_ = true;
            auto waiters = std::move(initWaiters_);
            initWaiters_.clear();
            for (auto& w : waiters) w();
        }
    }

    // Due loads are collected first and finished afterwards, because the listeners called on
    // finishing may start loads or destroy banners and so change the maps.
    std::vector<Key> due;
    for (auto& [key, slot] : slots_)
        if (slot.loading && (slot.remaining -= seconds) <= 0) due.push_back(key);
    for (const Key& key : due) {
        auto it = slots_.find(key);
        if (it != slots_.end() && it->second.loading) FinishLoad(key, it->second);
    }

    std::vector<AdFormat> bannersDue;
    for (auto& [format, slot] : banners_)
        if (slot.loading && (slot.remaining -= seconds) <= 0) bannersDue.push_back(format);
    for (AdFormat format : bannersDue) {
        auto it = banners_.find(format);
        // Looked up again because a listener told of an earlier banner may have destroyed or
        // replaced this one.
        if (it != banners_.end() && it->second.loading) FinishBannerLoad(format, it->second);
    }

    if (card_) {
        card_->elapsed += seconds;
        if (card_->format == AdFormat::Rewarded && !card_->rewarded && card_->Left() <= 0) {
            // Set before the listeners are told, so the reward goes out once per card.
            card_->rewarded = true;
            engine::AdInfo info = Info(card_->format, card_->adUnitId, card_->placement);
            Notify([&](engine::AdNetworkListener& l) { l.OnAdRewarded(info); });
        }
        // Checked again because a listener may have closed the card on hearing of the reward.
        if (card_) UpdateCard();
    }
}

void SimulatedAdNetwork::AppPaused(bool paused) {
    // The flag is turned round: the component reports paused, the listeners are told whether the
    // app is in the foreground.
    Notify([&](engine::AdNetworkListener& l) { l.OnAppStateChanged(!paused); });
}

}  // namespace platform
