// Where the game's backend analytics records go until the backend client exists: the ad policy
// and the revenue reports already say what they would send, and a receiver installed here takes
// it. None is installed yet, so every record is dropped on purpose; the backend client installs
// its queue here when it lands.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Ad kinds and actions as the backend's ad records number them.
enum class AdType : int {
    interstitial = 1,
    videoReward = 2,
    banner = 3,
    interstitialReward = 4,
    native = 5,
    appOpenAd = 6,
    collapsibleBanner = 7,
    MREC = 8,
    offerWall = 9,
};

enum class AdActionType : int {
    show = 1,
    click = 2,
    view = 3,
};

class BackendAnalyticsLink {
  public:
    class Receiver {
      public:
        virtual ~Receiver() = default;
        virtual void AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                            const std::string& group, const std::string& userType, AdActionType action,
                            const std::string& subGroup) = 0;
        virtual void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                     const std::string& adSource, const std::string& adType, double value,
                                     const std::string& group, const std::string& userType,
                                     const std::string& subGroup) = 0;
        virtual void LogEvent(const std::string& eventName,
                              const std::vector<std::pair<std::string, std::string>>& parameters) = 0;
    };

    // Null drops records again.
    static void Install(std::shared_ptr<Receiver> receiver);
    static bool HasReceiver();

    static void AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                       const std::string& group, const std::string& userType, AdActionType action,
                       const std::string& subGroup);
    static void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                const std::string& adSource, const std::string& adType, double value,
                                const std::string& group, const std::string& userType,
                                const std::string& subGroup);
    static void LogEvent(const std::string& eventName,
                         const std::vector<std::pair<std::string, std::string>>& parameters);
};
