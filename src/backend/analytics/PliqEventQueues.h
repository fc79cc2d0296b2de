// The client's two analytics queues (the batch queue and the send-now queue) and their uploads.
//
// Every event is written to the journal (EventJournal) as it is queued and removed from it only
// once the server has accepted the batch that carried it, so what a crash, a kill or an offline
// session leaves behind is sent by the next run, in the order it was first logged. A batch that
// fails, including one refused with 401 (while the client logs in again), goes back to the tail of
// its queue. Together the queues hold at most `maxEvents` events and `maxBytes` bytes on disk: past
// either, the oldest waiting events are dropped and counted in a log line.
//
// Batch uploads run on the background HTTP path, at most `maxUploadsInFlight` at a time (a long
// queue goes out a few batches at a time, each finished one starting the next, so a frame never
// encodes more than that many batches); their outcome is handled on the main thread. Everything
// here runs on the main thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "backend/analytics/EventJournal.h"
#include "backend/wire/EventItem.h"

namespace backend {

class PliqService;

class PliqEventQueues : public std::enable_shared_from_this<PliqEventQueues> {
  public:
    enum Queue : int { Batch = 0, SendNow = 1 };
    static constexpr const char* kJournalFile = "analytics-queue.journal";

    // Bounds, process-wide (tests and benchmarks lower or raise them).
    static inline std::size_t maxEvents = 1000;
    static inline std::size_t maxBytes = 2u << 20;
    static inline int maxUploadsInFlight = 4;

    explicit PliqEventQueues(PliqService& client) : client_(client) {}

    // Opens the journal in `folder` and queues what it holds, in logging order.
    void Open(const std::string& folder);

    // A new event: into its queue and the journal; an upload when logged in.
    void AddLogRequestToQueue(wire::EventItem item);
    void AddLogRequestNowToQueue(wire::EventItem item);
    // Full batches of the batch queue; the whole send-now queue as one batch.
    void SendEventQueue();
    void SendEventQueueNow();
    // Everything at once, one batch per queue (the app is going to the background).
    void SendAllEventQueueNow();
    void SendAllEventQueue();
    // Durable against power loss too (pause and quit).
    void Sync() { journal_.Sync(); }

    // --- what is there, for the dump and the tests ---
    std::size_t MemoryCount(Queue q) const { return queues_[q].size(); }
    std::size_t DiskCount() const { return liveCount_; }
    std::size_t DiskBytes() const { return liveBytes_; }
    std::size_t JournalFileBytes() const { return journal_.FileBytes(); }
    bool Persistent() const { return journal_.IsOpen(); }
    int UploadsInFlight() const { return static_cast<int>(inFlight_.size()); }
    long long Dropped() const { return dropped_; }
    int Damaged() const { return damaged_; }
    const std::deque<JournalEvent>& Waiting(Queue q) const { return queues_[q]; }

  private:
    struct InFlight {
        Queue queue;
        std::vector<JournalEvent> events;
    };

    bool MaySend() const;
    void Add(Queue q, wire::EventItem item);
    void EnforceBounds();
    std::vector<JournalEvent> Take(Queue q, std::size_t count);
    void Upload(Queue q, std::vector<JournalEvent> batch);
    void Finished(int id, bool accepted);
    void MaybeCompact();

    PliqService& client_;
    EventJournal journal_;
    std::deque<JournalEvent> queues_[2];
    std::map<int, InFlight> inFlight_;
    int nextUpload_ = 1;
    std::uint64_t nextSeq_ = 1;
    std::size_t liveCount_ = 0;  // queued + in flight: what the journal holds
    std::size_t liveBytes_ = 0;
    long long dropped_ = 0;
    int damaged_ = 0;
    std::string prefix_;  // of this run's event ids
};

}  // namespace backend
