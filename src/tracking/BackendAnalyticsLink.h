// Where the ad policy and the revenue reports send their backend analytics records. The backend
// client installs its receiver (PliqAnalytics) here when it is created; with none installed a
// record is dropped.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/analytics/TrackingEnums.h"

// Ad kinds and actions as the backend's ad records number them (the backend's vocabulary).
using AdType = backend::AdType;
using AdActionType = backend::AdActionType;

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
