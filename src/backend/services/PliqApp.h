// The app-update check, asked by the start-up glue before the first screen: the server answers with
// the update on offer, or with nothing when this version is current.
#pragma once

#include <functional>
#include <string>

#include "backend/core/PliqService.h"
#include "backend/wire/UpdateInfo.h"

namespace backend {

class PliqApp {
  public:
    // POST SDK base + "/api/app/getUpdate" (no login needed) with this app's id, platform and
    // version and the player's language. An empty answer calls `onNothingToUpdate`; an answer that
    // does not read as UpdateInfo (or a failure in `onSuccess`) reaches `onError` as 200 and why.
    // Without a client nothing is called; without a login description "LoginInfo is null" goes to
    // the client's error log and nothing is called.
    static void GetUpdate(const std::string& lang, std::function<void(const wire::UpdateInfo&)> onSuccess,
                          std::function<void()> onNothingToUpdate, ErrorHandler onError);
};

}  // namespace backend
