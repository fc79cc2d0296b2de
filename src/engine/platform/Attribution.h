// The attribution service: events identified by a per-event token with callback parameters, ad
// revenue records, and the device id it knows the player by. The game's tracking code talks only
// to this interface; each platform installs its own implementation (the desktop writes every
// record to a file). Until one is installed a do-nothing service drops everything and says so once
// in the log.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AttributionAdRevenue {
    std::string source;  // which ad SDK earned it
    double revenue = 0;
    std::string currency;
    std::string network;  // the ad source that filled the impression
    std::string adUnit;
    std::string placement;  // may be empty
};

class Attribution {
  public:
    virtual ~Attribution() = default;
    virtual void TrackEvent(const std::string& token,
                            const std::vector<std::pair<std::string, std::string>>& callbackParameters) = 0;
    virtual void TrackAdRevenue(const AttributionAdRevenue& record) = 0;
    // Empty until the service knows one.
    virtual std::string DeviceId() { return {}; }
};

// Holds the installed service. Main thread.
class AttributionService {
  public:
    // Never null: the do-nothing service when none is installed.
    static std::shared_ptr<Attribution> Current();
    static void Install(std::shared_ptr<Attribution> service);
    // Uninstalls `service` only if it is still the one installed.
    static void Uninstall(const Attribution* service);
};

}  // namespace engine
