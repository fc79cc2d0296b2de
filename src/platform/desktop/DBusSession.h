// Desktop notifications through the freedesktop notification service on the session bus.
//
// libdbus is loaded at run time, so a machine without it (or without a session bus, or without a
// notification daemon) simply has no desktop notifications; nothing fails. We never let libdbus
// start a bus of its own ("autolaunch" spawns a helper program): only an existing bus is used.
//
// One connection per object; use it from one thread.
#pragma once

#include <memory>
#include <string>

namespace platform {

class DBusSession {
  public:
    // Connects to the running session bus; null (and a reason) when there is none or libdbus is
    // missing.
    static std::unique_ptr<DBusSession> Connect(std::string* why = nullptr);
    ~DBusSession();
    DBusSession(const DBusSession&) = delete;
    DBusSession& operator=(const DBusSession&) = delete;

    // True when a notification service answers (this may start one that is installed but idle).
    bool NotificationServiceAvailable(std::string* why = nullptr);
    // Shows a notification now. False (and a reason) when the service refused or did not answer.
    bool Notify(const std::string& appName, const std::string& title, const std::string& body,
                std::string* why = nullptr);

    // The address the session bus would be reached at, or "" when there is none we may use.
    static std::string SessionBusAddress();

  private:
    struct Impl;
    explicit DBusSession(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Replaces bytes that are not UTF-8 with '?': the bus rejects such text (and libdbus treats it
// as a programming error).
std::string ValidUtf8(const std::string& text);

}  // namespace platform
