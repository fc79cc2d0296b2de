/*
 * Shows the backend client's state in the inspector and lets scripts fill and send its analytics
 * queues. RegisterBackendDumpSection hooks up both parts. Section and AnalyticsCommand then fetch
 * the client anew on each call, so registering may come before the client exists, and each has its
 * own answer for a missing one.
 */
#include "backend/analytics/BackendDump.h"

#include <nlohmann/json.hpp>

#include "backend/analytics/PliqAnalytics.h"
#include "backend/analytics/PliqEventQueues.h"
#include "backend/analytics/PliqSessionTime.h"
#include "backend/analytics/PliqTotalTimePlay.h"
#include "backend/core/Constants.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "engine/io/Inspector.h"
#include "engine/script/Script.h"

namespace backend {

namespace {

nlohmann::json Section(engine::World&) {
    PliqService* client = PliqService::GetInstance();
    // With no client the section is JSON null, which a reader can tell apart from a client whose
    // queues are empty.
    if (!client) return nullptr;
    const PliqEventQueues& queues = client->EventQueues();
    nlohmann::json out;
    out["loggedIn"] = client->IsLoggedIn();
    out["userId"] = client->UserId;
    out["isNewUser"] = client->IsNewUser;
    out["allowTracking"] = client->IsAllowTracking;
    out["serverOffsetSeconds"] = client->DiffSecondWithServer;
    out["logBatchSize"] = Constants::LogBatchSize;
    out["timeCount"] = client->TimeCount;
    out["queues"] = {{"batch", queues.MemoryCount(PliqEventQueues::Batch)},
                     {"sendNow", queues.MemoryCount(PliqEventQueues::SendNow)},
                     {"onDisk", queues.DiskCount()},
                     {"onDiskBytes", queues.DiskBytes()},
                     {"journalBytes", queues.JournalFileBytes()},
                     {"persistent", queues.Persistent()},
                     {"dropped", queues.Dropped()},
                     {"damagedAtLoad", queues.Damaged()}};
    out["uploadsInFlight"] = queues.UploadsInFlight();
    // Starting from an explicit object keeps "lastErrors" as {} when there are no errors; a
    // default json value would come out as null.
    nlohmann::json errors = nlohmann::json::object();
    for (const auto& [path, error] : client->LastErrors()) errors[path] = error;
    out["lastErrors"] = errors;
    out["domains"] = {
        {"sso", DomainHelper::domainSSO},           {"pliq", DomainHelper::domainPliq},
        {"game", DomainHelper::domainGame},         {"ads", DomainHelper::domainAds},
        {"analytic", DomainHelper::domainAnalytic}, {"sessionTime", DomainHelper::domainSessionTime},
        {"config", DomainHelper::domainPliqConfig}};
    // The pause figures come from two separate singletons, not from the client, so the session and
    // play totals can differ.
    const PliqSessionTime& session = PliqSessionTime::Instance();
    out["interruptions"] = {{"sessionPauseSeconds", session.totalPauseTime},
                            {"playPauseSeconds", PliqTotalTimePlay::Instance().totalPauseTime},
                            {"announced", session.isMarkApplicationPause}};
    return out;
}

// Serves both as the registered help text and as the error for a malformed line, so the two can't
// drift apart.
constexpr const char* kUsage = "analytics log NAME COUNT | analytics flush";

// Script runs drive the analytics queues: `analytics log NAME COUNT` logs COUNT events NAME (each
// with its number "n", from 0), `analytics flush` sends both queues whole now, as going to the
// background does.
engine::ScriptResult AnalyticsCommand(engine::ScriptHost&, const engine::ScriptLine& line) {
    using engine::ScriptResult;
    PliqService* client = PliqService::GetInstance();
    // The command's own name is args[0]: `analytics log tap 3` has four arguments, with the event
    // name in args[2] and the count in args[3].
    if (line.args.size() == 4 && line.args[1] == "log") {
        long long count = 0;
        // The parse comes first, so the range tests see a count only when it was read. Both ends
        // are allowed, and 0 logs nothing yet succeeds.
        if (!engine::ParseInt(line.args[3], count) || count < 0 || count > 100000)
            return ScriptResult::Error("analytics log needs a count from 0 to 100000, not '" + line.args[3] +
                                       "'");
        // Tested after the count, so a bad count is reported even when there is no client.
        if (!client) return ScriptResult::Error("analytics: there is no backend client yet");
        // A count of 3 logs n as 0, 1 and 2, so a lost or repeated event shows up as a gap or a
        // duplicate.
        for (long long n = 0; n < count; ++n)
            PliqAnalytics::LogEvent(line.args[2], {wire::Parameter("n", static_cast<std::int64_t>(n))});
        return ScriptResult::Ok();
    }
    if (line.args.size() == 2 && line.args[1] == "flush") {
        if (!client) return ScriptResult::Error("analytics: there is no backend client yet");
        client->EventQueues().SendAllEventQueueNow();
        client->EventQueues().SendAllEventQueue();
        // Ok means that both sends were called; their outcome isn't looked at here.
        return ScriptResult::Ok();
    }
    // Unknown words and wrong argument counts end up here, such as `analytics log tap` without its
    // count.
    return ScriptResult::Error(std::string("usage: ") + kUsage);
}

}  // namespace

void RegisterBackendDumpSection() {
    engine::Inspector::AddSection("backend", Section);
    engine::ScriptCommands::Register("analytics", kUsage, AnalyticsCommand);
}

}  // namespace backend
