#include "backend/analytics/AnalyticsLinkReceiver.h"

#include "backend/analytics/PliqAnalytics.h"
#include "tracking/BackendAnalyticsLink.h"

namespace backend {

namespace {

class Receiver : public BackendAnalyticsLink::Receiver {
  public:
    void AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                const std::string& group, const std::string& userType, AdActionType action,
                const std::string& subGroup) override {
        PliqAnalytics::AdsLog(targetLevel, adType, placement, group, userType, action, subGroup);
    }
    void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                         const std::string& adSource, const std::string& adType, double value,
                         const std::string& group, const std::string& userType,
                         const std::string& subGroup) override {
        PliqAnalytics::AdImpressionLog(targetLevel, adPlatform, adSource, adType, value, group, userType,
                                       subGroup);
    }
    void LogEvent(const std::string& eventName,
                  const std::vector<std::pair<std::string, std::string>>& parameters) override {
        std::vector<wire::Parameter> list;
        list.reserve(parameters.size());
        for (const auto& [name, value] : parameters) list.emplace_back(name, value);
        PliqAnalytics::LogEvent(eventName, list);
    }
};

}  // namespace

void InstallAnalyticsLink(bool install) {
    BackendAnalyticsLink::Install(install ? std::make_shared<Receiver>() : nullptr);
}

}  // namespace backend
