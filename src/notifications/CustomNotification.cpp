/*
 * Parses the reminder texts and times from JSON into plain structs. The document is parsed without
 * exceptions, then ReadMember checks and copies one named member at a time. A wrong type rejects
 * the whole document, while an absent member or an out-of-range time does not.
 */
#include "notifications/CustomNotification.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"

namespace {

using nlohmann::json;

bool ReadMember(const json& doc, const char* name, CustomNotification& out, std::string* error) {
    auto it = doc.find(name);
    if (it == doc.end()) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = std::string(name) + ": " + why;
        return false;
    };
    if (!it->is_object()) return fail("not an object");
    const json& o = *it;
    // Types are checked before the value() calls below, because value() throws when a present key
    // has another type. An explicit null also fails here.
    for (const char* key : {"title", "message"})
        if (o.contains(key) && !o[key].is_string()) return fail(std::string(key) + " is not text");
    for (const char* key : {"hour", "minute"})
        if (o.contains(key) && !o[key].is_number_integer())
            return fail(std::string(key) + " is not a whole number");
    out.title = o.value("title", std::string());
    out.message = o.value("message", std::string());
    // Read as long long so that large numbers are clamped before they are narrowed to int.
    long long hour = o.value("hour", 0LL), minute = o.value("minute", 0LL);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        engine::Log::Warning(std::string("notifications: ") + name + " has the time " + std::to_string(hour) +
                             ":" + std::to_string(minute) + ", outside the clock; kept within 00:00-23:59");
    // Hour and minute are clamped separately, so 25:10 becomes 23:10, not 23:59.
    out.hour = static_cast<int>(std::clamp(hour, 0LL, 23LL));
    out.minute = static_cast<int>(std::clamp(minute, 0LL, 59LL));
    return true;
}

}  // namespace

std::optional<LocalNotificationPush> LocalNotificationPush::FromJsonText(std::string_view text,
                                                                         std::string* error) {
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    LocalNotificationPush push;
    // The && chain stops at the first bad member, so the error names that one.
    bool ok = ReadMember(doc, "fullLifes", push.fullLifes, error) &&
              ReadMember(doc, "dailyReward", push.dailyReward, error) &&
              ReadMember(doc, "weeklyReward", push.weeklyReward, error) &&
              ReadMember(doc, "daily1", push.daily1, error) &&
              ReadMember(doc, "daily11", push.daily11, error) &&
              ReadMember(doc, "daily2", push.daily2, error);
    if (!ok) return std::nullopt;
    return push;
}
