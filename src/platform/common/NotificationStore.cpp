/*
 * Keeps scheduled notifications and their channels in memory and mirrors them to a JSON file.
 * Parse reads that file, both for the constructor and for listing without a store; WriteLocked
 * writes it whole after a change. The public methods that touch the lists or flags take the mutex
 * first and then call WriteLocked, which relies on it being held. Two flags carry the state of the
 * file between calls: whether the last write worked, and whether it still has to be synced by
 * Flush.
 */
#include "platform/common/NotificationStore.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace platform {

namespace {

using engine::LocalNotification;
using engine::NotificationChannel;
using nlohmann::json;

constexpr int kFormatVersion = 1;

// Earliest first, equal times by id: id 7 at 10:00, id 3 at 10:00 and id 9 at 09:00 come out as 9,
// 3, 7. TakeDue hands out its result in this order without sorting again, so whatever adds to the
// pending list has to sort it afterwards.
void SortPending(std::vector<LocalNotification>& list) {
    std::stable_sort(list.begin(), list.end(), [](const LocalNotification& a, const LocalNotification& b) {
        if (a.fireTime != b.fireTime) return a.fireTime < b.fireTime;
        return a.id < b.id;
    });
}

// A missing key and a value of another type both give an empty string; the type check comes first
// because get would throw on a mismatch.
std::string Text(const json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// What one file holds. The constructor takes both lists, ReadFile only the pending one.
struct Parsed {
    std::vector<LocalNotification> pending;
    std::vector<NotificationChannel> channels;
};

// Entries that cannot be read (no id, a fire time in another form) are skipped one by one, so one
// bad entry does not lose the others.
std::optional<Parsed> Parse(const std::string& bytes, const std::string& path, std::string* error) {
    // The false turns exceptions off: malformed text yields a discarded value, which is tested
    // next.
    json doc = json::parse(bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = path + ": not a JSON object";
        return std::nullopt;
    }
    Parsed out;
    if (auto it = doc.find("channels"); it != doc.end() && it->is_array())
        for (const json& c : *it) {
            if (!c.is_object()) continue;
            NotificationChannel ch;
            ch.id = Text(c, "id");
            ch.name = Text(c, "name");
            ch.description = Text(c, "description");
            // Otherwise the channel keeps the importance a new NotificationChannel starts with.
            if (auto imp = c.find("importance"); imp != c.end() && imp->is_number_integer())
                ch.importance = imp->get<int>();
            // RegisterChannel finds channels by id, so one without an id is dropped.
            if (!ch.id.empty()) out.channels.push_back(ch);
        }
    if (auto it = doc.find("notifications"); it != doc.end() && it->is_array())
        for (const json& e : *it) {
            if (!e.is_object()) continue;
            auto id = e.find("id");
            auto when = engine::DateTime::Parse(Text(e, "fireTime"));
            if (id == e.end() || !id->is_number_integer() || !when) {
                engine::Log::Warning("notifications: skipped an unreadable entry in " + path + ": " +
                                     e.dump());
                continue;
            }
            LocalNotification n;
            n.id = id->get<int>();
            n.fireTime = *when;
            n.title = Text(e, "title");
            n.text = Text(e, "text");
            n.channelId = Text(e, "channel");
            n.smallIcon = Text(e, "smallIcon");
            n.largeIcon = Text(e, "largeIcon");
            // One per id: a later entry for the same id wins, as a later schedule would.
            std::erase_if(out.pending, [&](const LocalNotification& p) { return p.id == n.id; });
            out.pending.push_back(n);
        }
    // The order of entries in the file is not relied on.
    SortPending(out.pending);
    return out;
}

}  // namespace

// Takes no lock, since no other thread can have the object yet. Nothing is written here either: an
// unreadable file stays on disk as it was until a later change replaces it.
FileNotificationStore::FileNotificationStore(std::string filePath) : path_(std::move(filePath)) {
    std::string error;
    if (!engine::Files::Exists(path_)) return;
    auto bytes = engine::Files::ReadAll(path_, &error);
    std::optional<Parsed> parsed = bytes ? Parse(*bytes, path_, &error) : std::nullopt;
    if (!parsed) {
        engine::Log::Warning("notifications: cannot read the schedule, starting empty (" + error + ")");
        return;
    }
    pending_ = std::move(parsed->pending);
    channels_ = std::move(parsed->channels);
}

std::string FileNotificationStore::DefaultPath() {
    return engine::Paths::Combine(engine::Paths::PersistentDataPath(), FileName);
}

// Static and independent of any store, so it takes no lock and sees only what has reached the
// disk. Callers must tell an empty list (no file, or nothing pending) from nullopt (a file that
// could not be read or parsed).
std::optional<std::vector<LocalNotification>> FileNotificationStore::ReadFile(const std::string& path,
                                                                              std::string* error) {
    if (!engine::Files::Exists(path)) return std::vector<LocalNotification>{};
    auto bytes = engine::Files::ReadAll(path, error);
    if (!bytes) return std::nullopt;
    auto parsed = Parse(*bytes, path, error);
    if (!parsed) return std::nullopt;
    // The explicit move matters: a member of a local is not moved on return by itself and would be
    // copied.
    return std::move(parsed->pending);
}

void FileNotificationStore::RegisterChannel(const NotificationChannel& channel) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it =
        std::find_if(channels_.begin(), channels_.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != channels_.end()) {
        if (*it == channel) return;  // registered on every start; write only when it changed
        *it = channel;
    } else {
        channels_.push_back(channel);
    }
    WriteLocked();
}

// Scheduling an id again replaces its entry, so ids stay unique in the list. The result tells
// whether the file was written; on false the notification is still pending in memory, and Flush
// tries the write again.
bool FileNotificationStore::Schedule(const LocalNotification& notification) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.id == notification.id; });
    pending_.push_back(notification);
    SortPending(pending_);
    return WriteLocked();
}

void FileNotificationStore::Cancel(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    // An id that is not pending changes nothing and costs no write.
    if (std::erase_if(pending_, [&](const LocalNotification& p) { return p.id == id; }) > 0) WriteLocked();
}

void FileNotificationStore::CancelAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_.empty()) return;
    pending_.clear();
    WriteLocked();
}

std::vector<LocalNotification> FileNotificationStore::Pending() {
    std::lock_guard<std::mutex> lock(mutex_);
    return pending_;
}

void FileNotificationStore::RequestPermission() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Held in memory only: WriteLocked does not save it, so a new store starts at NotAsked again.
    permission_ = engine::NotificationPermission::Granted;
}

engine::NotificationPermission FileNotificationStore::Permission() {
    std::lock_guard<std::mutex> lock(mutex_);
    return permission_;
}

// The comparison includes `now` itself: with fire times 10, 20 and 30 and now = 20, it returns 10
// and 20 and keeps 30. The copy and the erase must use the same condition, or an entry could be
// lost or delivered twice. The shorter list is written before the caller gets the result, so once
// that write succeeds a later load does not bring the same entries back.
std::vector<LocalNotification> FileNotificationStore::TakeDue(engine::DateTime now) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<LocalNotification> due;
    for (const LocalNotification& n : pending_)
        if (n.fireTime <= now) due.push_back(n);
    if (due.empty()) return due;
    std::erase_if(pending_, [&](const LocalNotification& p) { return p.fireTime <= now; });
    WriteLocked();
    return due;
}

std::vector<NotificationChannel> FileNotificationStore::Channels() {
    std::lock_guard<std::mutex> lock(mutex_);
    return channels_;
}

bool FileNotificationStore::LastWriteOk() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastWriteOk_;
}

bool FileNotificationStore::Flush() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Memory is newer than the file here, so syncing the old file would not help; the whole
    // document is written again, synced this time.
    if (!lastWriteOk_) return WriteLocked(true);
    if (!unsynced_) return true;
    std::string error;
    // The file's contents and the folder's entry for it reach the disk separately, so both are
    // synced. If either fails, unsynced_ stays true and the next Flush tries again.
    if (!engine::Files::Fsync(path_, &error) ||
        !engine::Files::FsyncDir(engine::Files::ParentOf(path_), &error)) {
        engine::Log::Error("notifications: cannot make the schedule durable: " + error);
        return false;
    }
    unsynced_ = false;
    return true;
}

// The caller must hold mutex_; locking it here as well would deadlock, as std::mutex is not
// recursive.
bool FileNotificationStore::WriteLocked(bool fsync) {
    json channels = json::array();
    for (const NotificationChannel& c : channels_)
        channels.push_back(
            {{"id", c.id}, {"name", c.name}, {"description", c.description}, {"importance", c.importance}});
    json list = json::array();
    // These keys have to match the ones Parse looks up; a renamed key would load as missing.
    for (const LocalNotification& n : pending_)
        list.push_back({{"id", n.id},
                        {"fireTime", n.fireTime.ToText()},
                        {"title", n.title},
                        {"text", n.text},
                        {"channel", n.channelId},
                        {"smallIcon", n.smallIcon},
                        {"largeIcon", n.largeIcon}});
    json doc = {{"version", kFormatVersion}, {"channels", channels}, {"notifications", list}};
    std::string error;
    // With `replace`, invalid UTF-8 in a title or text becomes a replacement character; the
    // default handler would throw out of the calling method.
    std::string bytes = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    lastWriteOk_ = engine::Files::WriteAtomic(path_, bytes, fsync, &error);
    if (!lastWriteOk_) engine::Log::Error("notifications: cannot write the schedule: " + error);
    // A failed write leaves this false, because lastWriteOk_ alone already sends Flush down the
    // rewrite path.
    unsynced_ = lastWriteOk_ && !fsync;
    return lastWriteOk_;
}

}  // namespace platform
