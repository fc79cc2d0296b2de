// The bodies of the score uploads (plain JSON objects).
#pragma once

#include <cstdint>
#include <string>

namespace backend::wire {

// Self is deduced, so the one field list in Fields can serve both a const record and one being
// filled.
struct LeaderboardUpdateScoreRequest {
    static constexpr const char* kTypeName = "backend::wire::LeaderboardUpdateScoreRequest";
    std::int64_t score = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("score", s.score);
    }
};

// The leaderboard score with the id of the season event it counts for.
struct LeaderboardSeasonUpdateScoreRequest {
    static constexpr const char* kTypeName = "backend::wire::LeaderboardSeasonUpdateScoreRequest";
    std::string eventId;
    std::int64_t score = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        // The quoted text is the key handed to the visitor; renaming the member leaves it
        // unchanged, editing the text changes the body.
        v("eventId", s.eventId);
        v("score", s.score);
    }
};

// A ranking event's score (timeline and progress events).
struct EventScoreUpdateData {
    static constexpr const char* kTypeName = "backend::wire::EventScoreUpdateData";
    std::string eventId;
    // An int, unlike the 64-bit scores above, so a larger total would be narrowed when assigned.
    int score = 0;
    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("eventId", s.eventId);
        v("score", s.score);
    }
};

}  // namespace backend::wire
