// The analytics upload's face toward the client core: the default routing table, the queue flushes
// after a login and the real-time play log. The queues and their uploads come with the analytics
// work; until then the flushes have nothing to send and the play log is not recorded.
#pragma once

#include <map>
#include <string>

#include "backend/wire/EventType.h"

namespace backend {

class PliqAnalytics {
  public:
    static std::map<std::string, wire::EventType> DefaultEventTypes();
    static void FlushSendNow() {}
    static void FlushBatch() {}
    static void LogTimePlay(float seconds) { (void)seconds; }
};

}  // namespace backend
