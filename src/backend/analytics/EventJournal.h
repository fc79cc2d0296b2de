// The analytics queues on disk: an append-only file of records, each
//
//   magic "HXEJ" | payload length (u32, little end) | CRC-32 of the payload (u32) | payload
//
// whose payload is MessagePack: [1, seq, queue, eventName, [[name, value], ...]] adds an event,
// [2, [seq, ...]] removes events (accepted by the server, or dropped to keep the bound). Reading
// skips a record whose checksum or form is wrong and looks for the next magic, so a flipped byte
// loses that record alone and a torn last record (a crash mid-write) loses only itself. Every
// record is one write() (the page cache keeps it through a killed process); Sync() makes it
// durable against power loss, on pause and quit. Rewrite() replaces the file with the live events
// (compaction: after loading, and once the file has grown past four times the queues' bound).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backend/wire/EventItem.h"

namespace backend {

struct JournalEvent {
    std::uint64_t seq = 0;  // order of first logging, unique in the journal
    int queue = 0;          // 0 the batch queue, 1 the send-now queue
    wire::EventItem item;
    std::size_t bytes = 0;  // its record's size on disk
};

class EventJournal {
  public:
    struct Loaded {
        std::vector<JournalEvent> events;  // live, in seq order
        int damaged = 0;                   // records skipped
        std::uint64_t nextSeq = 1;
    };

    EventJournal() = default;
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    // Reads `path` (missing is empty), then keeps it open for appending. False (with `error`) when
    // the file cannot be opened for writing; the queues then live in memory only.
    bool Open(const std::string& path, Loaded* loaded, std::string* error = nullptr);
    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }

    // Appends an event; its record's size.
    std::size_t Add(const JournalEvent& event);
    void Remove(const std::vector<std::uint64_t>& seqs);
    // Replaces the file with these events (in seq order).
    bool Rewrite(const std::vector<const JournalEvent*>& live);
    void Sync();
    void Close();

    std::size_t FileBytes() const { return fileBytes_; }

    // The record of an event as it is written (for its size before it is written).
    static std::string AddRecord(const JournalEvent& event);
    // Parses a whole journal's bytes (what Open reads).
    static Loaded Parse(const std::string& bytes);

  private:
    bool Append(const std::string& record);

    int fd_ = -1;
    std::string path_;
    std::size_t fileBytes_ = 0;
    bool writeFailed_ = false;
};

}  // namespace backend
