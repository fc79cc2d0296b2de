// The iOS side of the reminders. This game ships no iOS build; the operations exist so the
// manager reads the same on both sides, and do nothing.
#pragma once

#include <string>

#include "engine/time/DateTime.h"

class IosNotification {
  public:
    void RequestAuthorization() {}
    void SendNotification(const std::string& title, const std::string& message, const std::string& subTitle,
                          engine::DateTime firetime) {
        (void)title, (void)message, (void)subTitle, (void)firetime;
    }
};
