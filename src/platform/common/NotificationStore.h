// The scheduled local notifications of a device without its own notification service (desktop,
// headless): one file in the persistent data folder, "notifications.json", holding one entry per
// id. The file is what `hexstack notifications` lists, so a schedule made in one run can be
// inspected from another process.
//
// Every change rewrites the file atomically; Flush (on pause and quit) makes it durable, as the save
// and the preferences are. Safe to call from several threads (the desktop delivers from its own
// thread).
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/LocalNotifications.h"

namespace platform {

class FileNotificationStore : public engine::LocalNotifications {
  public:
    static constexpr const char* FileName = "notifications.json";

    // Loads what `filePath` holds now. A file that cannot be read is logged and counts as empty;
    // the next change replaces it.
    explicit FileNotificationStore(std::string filePath);
    // "<persistent data folder>/notifications.json".
    static std::string DefaultPath();

    // The pending notifications in a file, for listing; nullopt (and a reason) when the file exists
    // but cannot be read. A missing file is an empty list.
    static std::optional<std::vector<engine::LocalNotification>> ReadFile(const std::string& path,
                                                                          std::string* error = nullptr);

    bool Available() override { return true; }
    void RegisterChannel(const engine::NotificationChannel& channel) override;
    bool Schedule(const engine::LocalNotification& notification) override;
    void Cancel(int id) override;
    void CancelAll() override;
    std::vector<engine::LocalNotification> Pending() override;
    // Nobody to ask here: the answer is yes at once.
    void RequestPermission() override;
    engine::NotificationPermission Permission() override;

    // Removes and returns the notifications due at `now` (fire time not after it), by fire time.
    std::vector<engine::LocalNotification> TakeDue(engine::DateTime now);
    std::vector<engine::NotificationChannel> Channels();
    const std::string& FilePath() const { return path_; }
    // False while the last write failed (the file is older than memory).
    bool LastWriteOk();
    // Syncs the file and its folder when written since the last flush; a write that failed is
    // tried again, synced.
    bool Flush() override;

  private:
    bool WriteLocked(bool fsync = false);

    std::mutex mutex_;
    std::string path_;
    std::vector<engine::LocalNotification> pending_;
    std::vector<engine::NotificationChannel> channels_;
    engine::NotificationPermission permission_ = engine::NotificationPermission::NotAsked;
    bool lastWriteOk_ = true;
    bool unsynced_ = false;  // written since the last flush
};

}  // namespace platform
