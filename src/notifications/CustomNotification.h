// The texts and times of the local reminders, read from the packaged "Json/Notification".
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CustomNotification {
    std::string title;
    std::string message;
    int hour = 0;  // used only by the reminders scheduled at a time of day
    int minute = 0;

    bool operator==(const CustomNotification&) const = default;
};

struct LocalNotificationPush {
    CustomNotification fullLifes;
    CustomNotification dailyReward;
    CustomNotification weeklyReward;
    CustomNotification daily1;
    CustomNotification daily11;
    CustomNotification daily2;

    // Members absent from the text stay empty (and are then never scheduled). An hour or minute
    // outside the clock is brought into it, with a warning naming the member. nullopt (and a
    // reason) when the text is not a JSON object or a member has the wrong type.
    static std::optional<LocalNotificationPush> FromJsonText(std::string_view text,
                                                             std::string* error = nullptr);

    bool operator==(const LocalNotificationPush&) const = default;
};
