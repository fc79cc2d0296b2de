// Where the game's backend analytics records go: the tracking operations, the ad policy and the
// revenue reports say what they send, and the receiver installed here takes it to the backend
// client's queues. With none installed every record is dropped on purpose (a build or a test
// without a backend client); tests install a receiver of their own to read what was sent.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backend/analytics/TrackingEnums.h"
#include "tracking/TaskQuestStatus.h"

// Ad kinds and actions as the backend's ad records number them (the backend's vocabulary).
using AdType = backend::AdType;
using AdActionType = backend::AdActionType;

// How a level ended, and whether a resource record is a gain or a spend.
using LevelTrackingStatus = backend::LevelTrackingStatus;
using FlowType = backend::FlowType;

const char* LevelTrackingStatusName(LevelTrackingStatus status);
const char* TaskQuestStatusName(TaskQuestStatus status);

class BackendAnalyticsLink {
  public:
    // One counter of a counter record: a name and the amount it adds.
    using Counter = std::pair<std::string, int64_t>;
    using Parameters = std::vector<std::pair<std::string, std::string>>;

    // Argument order as the backend client takes it (group, user type, sub-group in most records).
    // A receiver overrides what it takes; the rest is dropped.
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
        virtual void LogEvent(const std::string& eventName, const Parameters& parameters) = 0;
        // The level record with a duration given by the caller.
        virtual void LevelLog(const std::string&, LevelTrackingStatus, int, const std::string&,
                              const std::string&, const std::string&) {}
        // The timed forms: the client measures the time from the start record to the next one.
        virtual void LevelLogTimed(const std::string&, LevelTrackingStatus, const std::string&,
                                   const std::string&, const std::string&) {}
        virtual void LevelLogForMiniGameTimed(const std::string&, const std::string&, LevelTrackingStatus,
                                              const std::string&, const std::string&, const std::string&,
                                              const std::string&) {}
        virtual void TaskQuestLogTimed(const std::string&, const std::string&, int, TaskQuestStatus,
                                       const std::string&, const std::string&, const std::string&) {}
        virtual void ResourceLog(const std::string&, FlowType, const std::string&, const std::string&,
                                 const std::string&, int64_t, const std::string&, const std::string&,
                                 const std::string&) {}
        // Funnel records take group, sub-group, user type in that order.
        virtual void FunnelLog(const std::string&, int, const std::string&, const std::string&,
                               const std::string&, const std::string&) {}
        // Counters, counter type, group, sub-group, user type, main level.
        virtual void CounterLog(const std::vector<Counter>&, const std::string&, const std::string&,
                                const std::string&, const std::string&, const std::string&) {}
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
    static void LogEvent(const std::string& eventName, const Parameters& parameters);
    static void LevelLog(const std::string& currentLevel, LevelTrackingStatus status, int duration,
                         const std::string& group, const std::string& userType, const std::string& subGroup);
    static void LevelLogTimed(const std::string& currentLevel, LevelTrackingStatus status,
                              const std::string& group, const std::string& userType,
                              const std::string& subGroup);
    static void LevelLogForMiniGameTimed(const std::string& gameName, const std::string& levelName,
                                         LevelTrackingStatus status, const std::string& group,
                                         const std::string& userType, const std::string& subGroup,
                                         const std::string& mainLevel);
    static void TaskQuestLogTimed(const std::string& targetLevel, const std::string& taskName,
                                  int taskPriority, TaskQuestStatus status, const std::string& group,
                                  const std::string& userType, const std::string& subGroup);
    static void ResourceLog(const std::string& targetLevel, FlowType flowType, const std::string& currency,
                            const std::string& source, const std::string& sourceDetail, int64_t amount,
                            const std::string& group, const std::string& userType,
                            const std::string& subGroup);
    static void FunnelLog(const std::string& funnelName, int priority, const std::string& actionName,
                          const std::string& group, const std::string& subGroup, const std::string& userType);
    static void CounterLog(const std::vector<Counter>& counters, const std::string& counterType,
                           const std::string& group, const std::string& subGroup, const std::string& userType,
                           const std::string& mainLevel);
};
