/*
 * Holds the installed attribution service in a single slot and substitutes a fallback that drops
 * records while the slot is empty. The slot has no lock, so callers stay on one thread.
 */
#include "engine/platform/Attribution.h"

#include "engine/io/Log.h"

namespace engine {

namespace {

class NoAttribution : public Attribution {
  public:
    void TrackEvent(const std::string& token,
                    const std::vector<std::pair<std::string, std::string>>&) override {
        Warn("event " + token);
    }
    void TrackAdRevenue(const AttributionAdRevenue& record) override {
        Warn("ad revenue from " + record.source);
    }

  private:
    void Warn(const std::string& first) {
        // Events and ad revenue share this flag, so a revenue record after a dropped event is
        // dropped silently.
        if (warned_) return;
        warned_ = true;
        Log::Warning("attribution: no attribution service on this platform; records are dropped (first: " +
                     first + ")");
    }
    bool warned_ = false;
};

std::shared_ptr<Attribution>& Installed() {
    static std::shared_ptr<Attribution> installed;
    return installed;
}

}  // namespace

std::shared_ptr<Attribution> AttributionService::Current() {
    static const auto none = std::make_shared<NoAttribution>();
    // The caller gets its own shared reference, so a service it holds outlives a later Install or
    // Uninstall.
    return Installed() ? Installed() : none;
}

void AttributionService::Install(std::shared_ptr<Attribution> service) {
    Installed() = std::move(service);
}

void AttributionService::Uninstall(const Attribution* service) {
    if (Installed().get() == service) Installed().reset();
}

}  // namespace engine
