/*
 * Forwards analytics records to a single receiver shared by the whole process. The logging calls
 * work alike: they copy the shared pointer, return quietly if it is null, and otherwise pass their
 * arguments on unchanged. Nothing is queued or replayed here, so a record sent before Install is
 * lost and the receiver has to be in place first. The slot has no lock, so installing and logging
 * belong on one thread.
 */
#include "tracking/BackendAnalyticsLink.h"

namespace {

// A static inside the function is built on first use, so logging from another file's static
// initialiser still finds a valid, empty slot. The reference lets Install assign through it.
std::shared_ptr<BackendAnalyticsLink::Receiver>& Installed() {
    static std::shared_ptr<BackendAnalyticsLink::Receiver> receiver;
    return receiver;
}

}  // namespace

// The switch has no default, which lets a compiler warn when an enumerator is added without a name
// here.
const char* LevelTrackingStatusName(LevelTrackingStatus status) {
    switch (status) {
        case LevelTrackingStatus::start:
            return "start";
        case LevelTrackingStatus::win:
            return "win";
        case LevelTrackingStatus::lose:
            return "lose";
        case LevelTrackingStatus::quit:
            return "quit";
    }
    // Reached only by a value outside the cases above, such as one cast from an integer; callers
    // get an empty string, not null.
    return "";
}

const char* TaskQuestStatusName(TaskQuestStatus status) {
    switch (status) {
        case TaskQuestStatus::start:
            return "start";
        case TaskQuestStatus::candone:
            return "candone";
        case TaskQuestStatus::done:
            return "done";
    }
    return "";
}

// The previous receiver is released here and destroyed if nobody else holds it. A forward already
// running keeps its own copy, so replacing the receiver in the middle of a call does not pull it
// away.
void BackendAnalyticsLink::Install(std::shared_ptr<Receiver> receiver) {
    Installed() = std::move(receiver);
}

// True says only that a receiver is present. One that keeps the empty default bodies still drops
// those records.
bool BackendAnalyticsLink::HasReceiver() {
    return Installed() != nullptr;
}

void BackendAnalyticsLink::AdsLog(const std::string& targetLevel, AdType adType, const std::string& placement,
                                  const std::string& group, const std::string& userType, AdActionType action,
                                  const std::string& subGroup) {
    // `r` is a copy, not a reference to the slot, so the receiver lives until the call returns
    // even if it calls Install(nullptr) itself.
    if (auto r = Installed()) r->AdsLog(targetLevel, adType, placement, group, userType, action, subGroup);
}

// Here adType is free text, while AdsLog takes the enum; no conversion between the two happens on
// the way.
void BackendAnalyticsLink::AdImpressionLog(const std::string& targetLevel, const std::string& adPlatform,
                                           const std::string& adSource, const std::string& adType,
                                           double value, const std::string& group,
                                           const std::string& userType, const std::string& subGroup) {
    if (auto r = Installed())
        r->AdImpressionLog(targetLevel, adPlatform, adSource, adType, value, group, userType, subGroup);
}

// Parameters are a vector of pairs, so their order and any repeated names reach the receiver as
// the caller gave them.
void BackendAnalyticsLink::LogEvent(const std::string& eventName, const Parameters& parameters) {
    if (auto r = Installed()) r->LogEvent(eventName, parameters);
}

// The duration is not checked or converted, so zero or a negative number goes through as it is.
void BackendAnalyticsLink::LevelLog(const std::string& currentLevel, LevelTrackingStatus status, int duration,
                                    const std::string& group, const std::string& userType,
                                    const std::string& subGroup) {
    if (auto r = Installed()) r->LevelLog(currentLevel, status, duration, group, userType, subGroup);
}

// No clock is read here; a start record that was dropped for want of a receiver cannot be made up
// by this class later.
void BackendAnalyticsLink::LevelLogTimed(const std::string& currentLevel, LevelTrackingStatus status,
                                         const std::string& group, const std::string& userType,
                                         const std::string& subGroup) {
    if (auto r = Installed()) r->LevelLogTimed(currentLevel, status, group, userType, subGroup);
}

void BackendAnalyticsLink::LevelLogForMiniGameTimed(const std::string& gameName, const std::string& levelName,
                                                    LevelTrackingStatus status, const std::string& group,
                                                    const std::string& userType, const std::string& subGroup,
                                                    const std::string& mainLevel) {
    if (auto r = Installed())
        r->LevelLogForMiniGameTimed(gameName, levelName, status, group, userType, subGroup, mainLevel);
}

void BackendAnalyticsLink::TaskQuestLogTimed(const std::string& targetLevel, const std::string& taskName,
                                             int taskPriority, TaskQuestStatus status,
                                             const std::string& group, const std::string& userType,
                                             const std::string& subGroup) {
    if (auto r = Installed())
        r->TaskQuestLogTimed(targetLevel, taskName, taskPriority, status, group, userType, subGroup);
}

// The sign of amount is not checked against flowType; both are passed as given, so the caller has
// to keep them consistent.
void BackendAnalyticsLink::ResourceLog(const std::string& targetLevel, FlowType flowType,
                                       const std::string& currency, const std::string& source,
                                       const std::string& sourceDetail, int64_t amount,
                                       const std::string& group, const std::string& userType,
                                       const std::string& subGroup) {
    if (auto r = Installed())
        r->ResourceLog(targetLevel, flowType, currency, source, sourceDetail, amount, group, userType,
                       subGroup);
}

// subGroup comes before userType here, the reverse of LevelLog. Both are strings, so a swapped
// call compiles and files the values under the wrong fields.
void BackendAnalyticsLink::FunnelLog(const std::string& funnelName, int priority,
                                     const std::string& actionName, const std::string& group,
                                     const std::string& subGroup, const std::string& userType) {
    if (auto r = Installed()) r->FunnelLog(funnelName, priority, actionName, group, subGroup, userType);
}

// The whole batch goes out in one call, and an empty vector is forwarded too.
void BackendAnalyticsLink::CounterLog(const std::vector<Counter>& counters, const std::string& counterType,
                                      const std::string& group, const std::string& subGroup,
                                      const std::string& userType, const std::string& mainLevel) {
    if (auto r = Installed()) r->CounterLog(counters, counterType, group, subGroup, userType, mainLevel);
}
