// The login answer. MessagePack: key = position; JSON: the field names. The three tunables start at
// the client's current values so that an answer without them keeps those.
#pragma once

#include <cstdint>
#include <string>

#include "backend/core/Constants.h"
#include "backend/wire/MsgPackFields.h"

namespace backend::wire {

struct LoginResponse {
    static constexpr const char* kTypeName = "backend::wire::LoginResponse";

    std::string accessToken;
    std::int64_t utcTime = 0;
    std::string userId;
    int logBatchSize = Constants::LogBatchSize;
    int delayTimeSendScore = Constants::DelayTimeSendScore;
    int delaySendTimePlay = Constants::DelaySendTimePlay;
    bool isTest = false;
    bool isNew = false;
    bool allowTracking = false;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("accessToken", s.accessToken);
        v("utcTime", s.utcTime);
        v("userId", s.userId);
        v("logBatchSize", s.logBatchSize);
        v("delayTimeSendScore", s.delayTimeSendScore);
        v("delaySendTimePlay", s.delaySendTimePlay);
        v("isTest", s.isTest);
        v("isNew", s.isNew);
        v("allowTracking", s.allowTracking);
    }
    template <class Self, class V>
    static void Keys(Self& s, V& v) {
        v(s.accessToken);
        v(s.utcTime);
        v(s.userId);
        v(s.logBatchSize);
        v(s.delayTimeSendScore);
        v(s.delaySendTimePlay);
        v(s.isTest);
        v(s.isNew);
        v(s.allowTracking);
    }
};

}  // namespace backend::wire
