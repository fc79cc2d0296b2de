/*
 * Passes the game's analytics records on to PliqAnalytics once InstallAnalyticsLink has put a
 * Receiver in BackendAnalyticsLink. Each call is forwarded straight away with its values
 * unchanged; only LogEvent and CounterLog first rebuild their lists in the wire types. The
 * receiver has no fields, so replacing or removing it loses no state here.
 */
#include "backend/analytics/AnalyticsLinkReceiver.h"

#include "backend/analytics/PliqAnalytics.h"
#include "tracking/BackendAnalyticsLink.h"

namespace backend {

namespace {

class Receiver : public BackendAnalyticsLink::Receiver {
  public:
    // Most arguments are neighbouring strings, so a swapped pair would still compile and put
    // values under the wrong field; keep the order when changing a signature.
    void AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                const std::string& group, const std::string& userType, AdActionType action,
                const std::string& subGroup) override {
        PliqAnalytics::AdsLog(targetLevel, adType, placement, group, userType, action, subGroup);
    }
    // `value` goes on as it came, with no rounding or conversion of currency here.
    void AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                         const std::string& adSource, const std::string& adType, double value,
                         const std::string& group, const std::string& userType,
                         const std::string& subGroup) override {
        PliqAnalytics::AdImpressionLog(targetLevel, adPlatform, adSource, adType, value, group, userType,
                                       subGroup);
    }
    void LogEvent(const std::string& eventName,
                  const std::vector<std::pair<std::string, std::string>>& parameters) override {
        // Order and duplicates survive the copy: ("a", "1") and ("a", "2") become two parameters.
        // Each value is handed over as text, even when it looks like a number.
        std::vector<wire::Parameter> list;
        list.reserve(parameters.size());
        for (const auto& [name, value] : parameters) list.emplace_back(name, value);
        PliqAnalytics::LogEvent(eventName, list);
    }
    // Passing `duration` selects the LevelLog overload that takes one; a 0 is forwarded like any
    // other number.
    void LevelLog(const std::string& level, LevelTrackingStatus status, int duration,
                  const std::string& group, const std::string& userType,
                  const std::string& subGroup) override {
        PliqAnalytics::LevelLog(level, status, duration, group, userType, subGroup);
    }
    // Leaving the duration out selects the other LevelLog overload. The link uses two method names
    // where PliqAnalytics uses one, so the two must not be merged by name.
    void LevelLogTimed(const std::string& level, LevelTrackingStatus status, const std::string& group,
                       const std::string& userType, const std::string& subGroup) override {
        PliqAnalytics::LevelLog(level, status, group, userType, subGroup);
    }
    // `mainLevel` comes last, after `subGroup`, and is separate from `levelName`, the level inside
    // the mini game.
    void LevelLogForMiniGameTimed(const std::string& gameName, const std::string& levelName,
                                  LevelTrackingStatus status, const std::string& group,
                                  const std::string& userType, const std::string& subGroup,
                                  const std::string& mainLevel) override {
        PliqAnalytics::LevelLogForMiniGame(gameName, levelName, status, group, userType, subGroup, mainLevel);
    }
    void TaskQuestLogTimed(const std::string& targetLevel, const std::string& taskName, int taskPriority,
                           TaskQuestStatus status, const std::string& group, const std::string& userType,
                           const std::string& subGroup) override {
        PliqAnalytics::TaskQuestLog(targetLevel, taskName, taskPriority, status, group, userType, subGroup);
    }
    // The amount stays 64-bit and keeps its sign; the direction travels separately in `flowType`.
    void ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                     const std::string& source, const std::string& sourceDetail, int64_t amount,
                     const std::string& group, const std::string& userType,
                     const std::string& subGroup) override {
        PliqAnalytics::ResourceLog(targetLevel, flowType, currency, source, sourceDetail, amount, group,
                                   userType, subGroup);
    }
    // Here `subGroup` stands before `userType`, the reverse of LevelLog. Both are strings, so
    // copying the argument order from there would mix them up unnoticed.
    void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                   const std::string& group, const std::string& subGroup,
                   const std::string& userType) override {
        PliqAnalytics::FunnelLog(funnelName, priority, actionName, group, subGroup, userType);
    }
    void CounterLog(const std::vector<BackendAnalyticsLink::Counter>& counters,
                    const std::string& counterType, const std::string& group, const std::string& subGroup,
                    const std::string& userType, const std::string& mainLevel) override {
        // The link's counters and the wire items are different types, so each pair is copied
        // across in order; an empty list is still logged.
        std::vector<wire::CounterItem> items;
        items.reserve(counters.size());
        for (const auto& [name, value] : counters) items.push_back({name, value});
        PliqAnalytics::CounterLog(items, counterType, group, subGroup, userType, mainLevel);
    }
};

}  // namespace

// Both branches give a shared pointer, and an empty one takes the receiver away. Passing true
// again installs a fresh receiver.
void InstallAnalyticsLink(bool install) {
    BackendAnalyticsLink::Install(install ? std::make_shared<Receiver>() : nullptr);
}

}  // namespace backend
