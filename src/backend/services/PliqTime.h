// The server's clock: GET SDK base + "/api/time/utctime", a tick count (100 ns units since
// 0001-01-01 00:00:00 UTC) as decimal text.
#pragma once

#include <functional>
#include <string>

#include "engine/time/DateTime.h"

namespace backend {

class PliqTime {
  public:
    // An answer that is not an integer calls neither callback; a tick count beyond the dates a
    // DateTime holds, a failure in `onSuccess` or a transport error calls `onFailure` with why.
    static void GetUTCTime(std::function<void(const engine::DateTime&)> onSuccess,
                           std::function<void(const std::string& message)> onFailure);
};

}  // namespace backend
