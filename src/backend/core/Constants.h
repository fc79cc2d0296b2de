// Process-wide tunables of the backend client; a login answer may raise them (values above 0 only).
#pragma once

namespace backend {

struct Constants {
    static inline int LogBatchSize = 10;        // analytics events per batch
    static inline int DelayTimeSendScore = 20;  // seconds between ranking-score uploads
    static inline int DelaySendTimePlay = 0;    // seconds between real-time play logs; 0 = off
};

}  // namespace backend
