// The error-log entry point ("/api/log/error" on the game base). The game reports its errors through
// the analytics events, so this sends nothing.
#pragma once

#include <string>

namespace backend {

class PliqErrorLog {
  public:
    static void Log(const std::string& scene, const std::string& message, const std::string& stackTrace,
                    int logType) {
        (void)scene, (void)message, (void)stackTrace, (void)logType;
    }
};

}  // namespace backend
