// One mail of the player's inbox, read from JSON with the plain reader. Its MessagePack layout is
// registered too (7 keyed fields) although the mailbox speaks JSON.
#pragma once

#include <cstdint>
#include <string>

#include "engine/time/DateTime.h"

namespace backend::wire {

enum class MailContentType { Normal = 1, Reward = 2, OpenLink = 3, Input = 4 };

struct MailBoxItem {
    static constexpr const char* kTypeName = "backend::wire::MailBoxItem";

    std::string id;
    std::string title;
    std::string body;
    int type = 0;  // a MailContentType
    std::string reward;
    std::string rewardType;
    std::string link;
    std::int64_t createdAt = 0;
    std::int64_t expiredAt = 0;
    bool read = false;
    bool used = false;
    std::string metaData;

    // The tick counts as dates (a count outside the dates a DateTime holds is clamped into them).
    engine::DateTime GetCreatedAtTime() const { return engine::DateTime(static_cast<int64_t>(createdAt)); }
    engine::DateTime GetExpiredAtTime() const { return engine::DateTime(static_cast<int64_t>(expiredAt)); }

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("title", s.title);
        v("body", s.body);
        v("type", s.type);
        v("reward", s.reward);
        v("rewardType", s.rewardType);
        v("link", s.link);
        v("createdAt", s.createdAt);
        v("expiredAt", s.expiredAt);
        v("read", s.read);
        v("used", s.used);
        v("metaData", s.metaData);
    }
    template <class Self, class V>
    static void Keys(Self& s, V& v) {
        v(s.id);
        v(s.title);
        v(s.body);
        v(s.type);
        v(s.reward);
        v(s.link);
        v(s.createdAt);
    }
};

}  // namespace backend::wire
