/*
 * Carries events from a logging call to the server: each one gets a sequence number, is journaled
 * and waits in its queue, then moves into an in-flight batch that the upload's outcome either
 * settles or puts back. The live count and bytes cover waiting and in-flight events alike, so
 * taking events for an upload leaves them unchanged; only acceptance or a drop lowers them. Open
 * has to precede the first added event because it overwrites the next sequence number. The object
 * must be owned by a shared_ptr, since upload callbacks reach it through a weak pointer.
 */
#include "backend/analytics/PliqEventQueues.h"

#include <cstdio>
#include <random>

#include "backend/analytics/PliqAnalytics.h"
#include "backend/core/Constants.h"
#include "backend/core/DomainHelper.h"
#include "backend/core/PliqService.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/platform/Network.h"

namespace backend {

namespace {

// Ids are this run's random prefix and the event's journal sequence: unique across runs and
// installations, so the server can drop an event it has already stored.
std::string RunPrefix() {
    std::random_device device;
    std::uint64_t v = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

// Appends the sequence in hex: prefix "00000000000000ff" and sequence 26 give
// "00000000000000ff-1a".
std::string EventId(const std::string& prefix, std::uint64_t seq) {
    char text[24];
    std::snprintf(text, sizeof text, "-%llx", static_cast<unsigned long long>(seq));
    return prefix + text;
}

}  // namespace

void PliqEventQueues::Open(const std::string& folder) {
    std::string path = engine::Paths::Combine(folder, kJournalFile);
    EventJournal::Loaded loaded;
    std::string error;
    // A failed open is not fatal: Add then measures each record itself, so the byte bound still
    // works in memory.
    if (!journal_.Open(path, &loaded, &error))
        engine::Log::Error("analytics: " + error + " (events stay in memory)");
    damaged_ = loaded.damaged;
    nextSeq_ = loaded.nextSeq;
    for (JournalEvent& e : loaded.events) {
        liveCount_ += 1;
        liveBytes_ += e.bytes;
        queues_[e.queue].push_back(std::move(e));
    }
    if (liveCount_ > 0 || loaded.damaged > 0)
        engine::Log::Info("analytics: " + std::to_string(liveCount_) + " events waiting from the last run" +
                          (loaded.damaged > 0
                               ? ", " + std::to_string(loaded.damaged) + " damaged records skipped"
                               : std::string()));
    // Start the file afresh with the live events alone (no removals, no damage, no torn tail).
    if (journal_.IsOpen() && journal_.FileBytes() != liveBytes_) {
        std::vector<const JournalEvent*> live;
        for (const auto& q : queues_)
            for (const JournalEvent& e : q) live.push_back(&e);
        // Sorting by sequence merges the two queues back into logging order: 3, 7 in one and 5 in
        // the other are written as 3, 5, 7.
        std::sort(live.begin(), live.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
        journal_.Rewrite(live);
    }
    EnforceBounds();
}

bool PliqEventQueues::MaySend() const {
    return engine::Network::IsReachable() && client_.IsAllowTracking;
}

void PliqEventQueues::Add(Queue q, wire::EventItem item) {
    if (prefix_.empty()) prefix_ = RunPrefix();
    JournalEvent e;
    e.seq = nextSeq_++;
    e.queue = q;
    // The id goes into the item before it is journaled, so a resend after a failed upload carries
    // the same id.
    item.AddParameter(wire::Parameter("eventId", EventId(prefix_, e.seq)));
    e.item = std::move(item);
    e.bytes = journal_.IsOpen() ? journal_.Add(e) : EventJournal::AddRecord(e).size();
    liveCount_ += 1;
    liveBytes_ += e.bytes;
    queues_[q].push_back(std::move(e));
    // The event just added can itself be dropped here, when everything older is in flight.
    EnforceBounds();
}

void PliqEventQueues::AddLogRequestToQueue(wire::EventItem item) {
    Add(Batch, std::move(item));
    if (client_.IsLoggedIn()) SendEventQueue();
}

void PliqEventQueues::AddLogRequestNowToQueue(wire::EventItem item) {
    Add(SendNow, std::move(item));
    if (client_.IsLoggedIn()) SendEventQueueNow();
}

void PliqEventQueues::EnforceBounds() {
    std::vector<std::uint64_t> dropped;
    while (liveCount_ > maxEvents || liveBytes_ > maxBytes) {
        auto& batch = queues_[Batch];
        auto& now = queues_[SendNow];
        if (batch.empty() && now.empty()) break;  // the rest is in flight
        // Takes from the queue whose front has the lower sequence: with fronts 12 (batch) and 9
        // (send-now), event 9 goes. An empty queue is never chosen, as the break above has ruled
        // out both being empty.
        auto& from = now.empty() || (!batch.empty() && batch.front().seq < now.front().seq) ? batch : now;
        dropped.push_back(from.front().seq);
        liveCount_ -= 1;
        liveBytes_ -= from.front().bytes;
        from.pop_front();
    }
    if (dropped.empty()) return;
    dropped_ += static_cast<long long>(dropped.size());
    journal_.Remove(dropped);
    engine::Log::Warning("analytics: the queue is full (" + std::to_string(maxEvents) + " events or " +
                         std::to_string(maxBytes) + " bytes): dropped the " + std::to_string(dropped.size()) +
                         " oldest, " + std::to_string(dropped_) + " dropped in this run");
}

// Hands over up to `count` events from the front. They stay counted as live, so the caller must
// pass them on to Upload, which keeps them until the outcome is known.
std::vector<JournalEvent> PliqEventQueues::Take(Queue q, std::size_t count) {
    std::vector<JournalEvent> batch;
    auto& queue = queues_[q];
    count = std::min(count, queue.size());
    batch.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch.push_back(std::move(queue.front()));
        queue.pop_front();
    }
    return batch;
}

void PliqEventQueues::SendEventQueue() {
    try {
        if (!MaySend()) return;
        // At least 1, because a size of 0 would keep the loop below running on empty batches. With
        // a size of 20 and 45 waiting, two batches leave and 5 events stay.
        std::size_t size = static_cast<std::size_t>(std::max(1, Constants::LogBatchSize));
        while (queues_[Batch].size() >= size && UploadsInFlight() < maxUploadsInFlight)
            Upload(Batch, Take(Batch, size));
    } catch (const std::exception& e) {
        client_.LogException(e);
    }
}

void PliqEventQueues::SendEventQueueNow() {
    try {
        if (!MaySend()) return;
        std::vector<JournalEvent> batch = Take(SendNow, queues_[SendNow].size());
        if (!batch.empty()) Upload(SendNow, std::move(batch));
    } catch (const std::exception& e) {
        client_.LogException(e);
    }
}

void PliqEventQueues::SendAllEventQueueNow() {
    std::vector<JournalEvent> batch = Take(SendNow, queues_[SendNow].size());
    if (!batch.empty()) Upload(SendNow, std::move(batch));
}

// Ignores the batch size and the upload limit, so a partial batch leaves too.
void PliqEventQueues::SendAllEventQueue() {
    std::vector<JournalEvent> batch = Take(Batch, queues_[Batch].size());
    if (!batch.empty()) Upload(Batch, std::move(batch));
}

void PliqEventQueues::Upload(Queue q, std::vector<JournalEvent> batch) {
    if (batch.empty()) return;
    bool msgpack = client_.GetRequestContentType() == RequestContentType::MessagePack;
    RequestInfo request(DomainHelper::domainAnalytic +
                            (msgpack ? PliqAnalytics::kBatchPathMessagePack : PliqAnalytics::kBatchPathJson),
                        "POST");
    std::vector<wire::EventItem> items;
    items.reserve(batch.size());
    // Copies, because the events themselves are kept for requeuing if the upload fails.
    for (const JournalEvent& e : batch) items.push_back(e.item);
    if (msgpack) {
        client_.GetRequestResolver().Resolve(request, items);
    } else {
        wire::JsonRequestResolver json;
        json.Resolve(request, items);
    }
    int id = nextUpload_++;
    // Recorded before the request is sent, so that a callback finds its id however early it runs.
    inFlight_[id] = {q, std::move(batch)};
    std::weak_ptr<PliqEventQueues> self = weak_from_this();
    request.callback = [self, id](const std::string&) {
        if (auto queues = self.lock()) queues->Finished(id, true);
    };
    auto failed = [self, id] {
        if (auto queues = self.lock()) queues->Finished(id, false);
    };
    client_.SendRequestAsync(std::move(request), failed, failed);
}

void PliqEventQueues::Finished(int id, bool accepted) {
    auto it = inFlight_.find(id);
    // An outcome reported twice for one id is ignored; otherwise the totals would be reduced
    // twice.
    if (it == inFlight_.end()) return;
    InFlight done = std::move(it->second);
    inFlight_.erase(it);
    if (!accepted) {
        // Behind whatever was queued meanwhile; the journal keeps them as they were.
        for (JournalEvent& e : done.events) queues_[done.queue].push_back(std::move(e));
        // The totals already include these events, but only now that they wait again can the
        // bounds drop them. They are not resent here; a later send call picks them up.
        EnforceBounds();
        return;
    }
    std::vector<std::uint64_t> seqs;
    seqs.reserve(done.events.size());
    for (const JournalEvent& e : done.events) {
        seqs.push_back(e.seq);
        liveCount_ -= 1;
        liveBytes_ -= e.bytes;
    }
    journal_.Remove(seqs);
    MaybeCompact();
    // The finished upload has left the in-flight table, so its slot is free for the next full
    // batch.
    if (done.queue == Batch && client_.IsLoggedIn()) SendEventQueue();
}

// With nothing live the file is simply cut (at once, whatever its size). Otherwise it is written
// again with the live events alone only once it has grown past four times the bound and the live
// events are less than a quarter of it: rewriting costs the main thread a frame's worth of work, so
// it is kept for the rare long offline stretch, and a queue draining online waits for the cut.
void PliqEventQueues::MaybeCompact() {
    if (!journal_.IsOpen()) return;
    std::size_t file = journal_.FileBytes();
    bool empty = liveCount_ == 0 && file > 0;
    // With a bound of 2 MiB, an 8 MiB file holding 1 MiB of live events is rewritten, while a 7
    // MiB one waits.
    if (!empty && (file < 4 * maxBytes || liveBytes_ * 4 > file)) return;
    std::vector<const JournalEvent*> live;
    for (const auto& q : queues_)
        for (const JournalEvent& e : q) live.push_back(&e);
    // In-flight events must be written too: without their records, a crash before the server's
    // answer would lose them.
    for (const auto& [id, upload] : inFlight_)
        for (const JournalEvent& e : upload.events) live.push_back(&e);
    std::sort(live.begin(), live.end(), [](auto* a, auto* b) { return a->seq < b->seq; });
    journal_.Rewrite(live);
}

}  // namespace backend
