#include "tracking/BackendAnalyticsLink.h"

namespace {

std::shared_ptr<BackendAnalyticsLink::Receiver>& Installed() {
    static std::shared_ptr<BackendAnalyticsLink::Receiver> receiver;
    return receiver;
}

}  // namespace

void BackendAnalyticsLink::Install(std::shared_ptr<Receiver> receiver) {
    Installed() = std::move(receiver);
}

bool BackendAnalyticsLink::HasReceiver() {
    return Installed() != nullptr;
}

void BackendAnalyticsLink::AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                                  const std::string& group, const std::string& userType, AdActionType action,
                                  const std::string& subGroup) {
    if (auto r = Installed()) r->AdsLog(targetLevel, adType, placement, group, userType, action, subGroup);
}

void BackendAnalyticsLink::AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                           const std::string& adSource, const std::string& adType,
                                           double value, const std::string& group,
                                           const std::string& userType, const std::string& subGroup) {
    if (auto r = Installed())
        r->AdImpressionLog(targetLevel, adPlatform, adSource, adType, value, group, userType, subGroup);
}

void BackendAnalyticsLink::LogEvent(const std::string& eventName,
                                    const std::vector<std::pair<std::string, std::string>>& parameters) {
    if (auto r = Installed()) r->LogEvent(eventName, parameters);
}
