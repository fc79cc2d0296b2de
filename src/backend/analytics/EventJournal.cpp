/*
 * Turns events into checksummed records, appends them to one file and rebuilds the live events
 * from its bytes. Frame wraps a payload and Append writes it through the descriptor that Open
 * leaves open. Removing an event appends a record too, so the file keeps growing until Rewrite
 * replaces it. Parse replays the records in file order into a map keyed by seq, so a removal has
 * to stand after the add it cancels.
 */
#include "backend/analytics/EventJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <msgpack.hpp>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "progress/store/SaveGenerations.h"

namespace backend {

namespace {

constexpr char kMagic[4] = {'H', 'X', 'E', 'J'};
constexpr std::size_t kHeader = 12;
constexpr std::uint32_t kMaxPayload = 4u << 20;
// These two numbers are stored in the files, so changing them would make existing records
// unreadable or misread.
constexpr int kAdd = 1;
constexpr int kRemove = 2;

// Shifting gives the same byte order on any machine: 0x01020304 is written as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::uint32_t GetU32(const char* p) {
    std::uint32_t v = 0;
    // Without the step through unsigned char, a byte such as 0x80 would be sign-extended where
    // char is signed and set the 24 bits above it.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

std::string Frame(const msgpack::sbuffer& payload) {
    std::string record;
    record.reserve(kHeader + payload.size());
    record.append(kMagic, 4);
    PutU32(record, static_cast<std::uint32_t>(payload.size()));
    PutU32(record, SaveGenerations::Crc32(std::string_view(payload.data(), payload.size())));
    record.append(payload.data(), payload.size());
    return record;
}

// Gives the end of the bytes when no magic follows, which ends Parse's loop.
std::size_t NextMagic(const std::string& bytes, std::size_t from) {
    std::size_t at = bytes.find(std::string_view(kMagic, 4), from);
    return at == std::string::npos ? bytes.size() : at;
}

// Applies one payload; false when it is not a record of ours.
bool Apply(const char* data, std::size_t size, std::map<std::uint64_t, JournalEvent>& live,
           std::uint64_t& maxSeq, std::size_t recordBytes) {
    // MessagePack throws on malformed bytes and on as<T>() of the wrong type; the catch turns both
    // into false, and Parse then counts a damaged record.
    try {
        msgpack::object_handle handle = msgpack::unpack(data, size);
        const msgpack::object& o = handle.get();
        if (o.type != msgpack::type::ARRAY || o.via.array.size < 2) return false;
        int kind = o.via.array.ptr[0].as<int>();
        if (kind == kAdd) {
            if (o.via.array.size != 5) return false;
            JournalEvent e;
            e.seq = o.via.array.ptr[1].as<std::uint64_t>();
            e.queue = o.via.array.ptr[2].as<int>();
            if (e.queue != 0 && e.queue != 1) return false;
            std::vector<wire::Parameter> parameters;
            const msgpack::object& ps = o.via.array.ptr[4];
            if (ps.type != msgpack::type::ARRAY) return false;
            for (std::uint32_t i = 0; i < ps.via.array.size; ++i) {
                const msgpack::object& p = ps.via.array.ptr[i];
                if (p.type != msgpack::type::ARRAY || p.via.array.size != 2) return false;
                parameters.emplace_back(p.via.array.ptr[0].as<std::string>(),
                                        p.via.array.ptr[1].as<std::string>());
            }
            e.item = wire::EventItem(o.via.array.ptr[3].as<std::string>(), std::move(parameters));
            e.bytes = recordBytes;
            // Counted even if a later record removes the event, so nextSeq stays above the removed
            // seqs found in the file as well.
            if (e.seq > maxSeq) maxSeq = e.seq;
            // Reached only once the whole record has been read, so a bad add leaves the map
            // untouched. A repeated seq replaces the earlier event.
            live[e.seq] = std::move(e);
            return true;
        }
        if (kind == kRemove) {
            const msgpack::object& seqs = o.via.array.ptr[1];
            if (seqs.type != msgpack::type::ARRAY) return false;
            for (std::uint32_t i = 0; i < seqs.via.array.size; ++i)
                live.erase(seqs.via.array.ptr[i].as<std::uint64_t>());
            return true;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

EventJournal::~EventJournal() {
    Close();
}

std::string EventJournal::AddRecord(const JournalEvent& event) {
    msgpack::sbuffer payload;
    msgpack::packer<msgpack::sbuffer> pk(payload);
    pk.pack_array(5);
    pk.pack(kAdd);
    pk.pack(event.seq);
    pk.pack(event.queue);
    pk.pack(event.item.eventName());
    pk.pack_array(static_cast<std::uint32_t>(event.item.parameters.size()));
    for (const wire::Parameter& p : event.item.parameters) {
        pk.pack_array(2);
        pk.pack(p.name);
        pk.pack(p.value);
    }
    return Frame(payload);
}

EventJournal::Loaded EventJournal::Parse(const std::string& bytes) {
    Loaded out;
    std::map<std::uint64_t, JournalEvent> live;
    std::uint64_t maxSeq = 0;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        // The size test comes first so that neither memcmp nor GetU32 reads past the end.
        bool ok = pos + kHeader <= bytes.size() && std::memcmp(bytes.data() + pos, kMagic, 4) == 0;
        std::uint32_t length = ok ? GetU32(bytes.data() + pos + 4) : 0;
        ok = ok && length <= kMaxPayload && pos + kHeader + length <= bytes.size();
        if (ok) {
            const char* payload = bytes.data() + pos + kHeader;
            ok =
                SaveGenerations::Crc32(std::string_view(payload, length)) == GetU32(bytes.data() + pos + 8) &&
                Apply(payload, length, live, maxSeq, kHeader + length);
        }
        if (ok) {
            pos += kHeader + length;
            continue;
        }
        ++out.damaged;
        // Moving on by one byte guarantees progress when the bad record itself starts with a good
        // magic. With records at 0 and 40, a flipped byte in the first payload and no magic in
        // between, damaged becomes 1 and reading goes on at 40.
        pos = NextMagic(bytes, pos + 1);
    }
    out.nextSeq = maxSeq + 1;
    out.events.reserve(live.size());
    for (auto& [seq, e] : live) out.events.push_back(std::move(e));
    return out;
}

// loaded must not be null. It is filled before the file is opened for writing, so it holds the
// saved events even when the result is false.
bool EventJournal::Open(const std::string& path, Loaded* loaded, std::string* error) {
    Close();
    path_ = path;
    std::string readError;
    auto bytes = engine::Files::ReadAll(path, &readError);
    *loaded = bytes ? Parse(*bytes) : Loaded{};
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (error) *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    fileBytes_ = bytes ? bytes->size() : 0;
    writeFailed_ = false;
    return true;
}

bool EventJournal::Append(const std::string& record) {
    if (fd_ < 0) return false;
    std::size_t done = 0;
    // write() may take only part of the record, so the loop goes on from done; a call interrupted
    // by a signal (EINTR) is repeated.
    while (done < record.size()) {
        ssize_t n = ::write(fd_, record.data() + done, record.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Only the first failure since Open is logged. Part of the record may already be in
            // the file, and Parse skips such a piece.
            if (!writeFailed_)
                engine::Log::Error("analytics: cannot write " + path_ + ": " + std::strerror(errno) +
                                   " (events stay in memory)");
            writeFailed_ = true;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    fileBytes_ += record.size();
    return true;
}

std::size_t EventJournal::Add(const JournalEvent& event) {
    std::string record = AddRecord(event);
    // The result is not used: the caller gets the record's size whether or not it reached the
    // disk.
    Append(record);
    return record.size();
}

void EventJournal::Remove(const std::vector<std::uint64_t>& seqs) {
    if (seqs.empty()) return;
    msgpack::sbuffer payload;
    msgpack::packer<msgpack::sbuffer> pk(payload);
    pk.pack_array(2);
    pk.pack(kRemove);
    pk.pack_array(static_cast<std::uint32_t>(seqs.size()));
    for (std::uint64_t s : seqs) pk.pack(s);
    Append(Frame(payload));
}

bool EventJournal::Rewrite(const std::vector<const JournalEvent*>& live) {
    if (path_.empty()) return false;
    if (live.empty() && fd_ >= 0) {
        // Nothing left: cutting the file is enough.
        if (::ftruncate(fd_, 0) == 0) {
            fileBytes_ = 0;
            return true;
        }
    }
    std::string bytes;
    for (const JournalEvent* e : live) bytes += AddRecord(*e);
    std::string error;
    // Not synced here (a frame must not wait for the disk): the page cache keeps the new file through
    // a killed process, and the next pause or quit syncs it.
    if (!engine::Files::WriteAtomic(path_, bytes, false, &error)) {
        // The descriptor and fileBytes_ are left as they were, so appending goes on as before.
        engine::Log::Error("analytics: cannot compact " + path_ + ": " + error);
        return false;
    }
    // The old descriptor still refers to the replaced file, and appends through it would not reach
    // the one now at path_.
    if (fd_ >= 0) ::close(fd_);
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    fileBytes_ = bytes.size();
    return fd_ >= 0;
}

void EventJournal::Sync() {
    if (fd_ >= 0) ::fsync(fd_);
}

// Setting -1 makes a second call harmless, which Open and the destructor rely on. path_ is kept,
// so Rewrite can still write the file and open it again.
void EventJournal::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace backend
