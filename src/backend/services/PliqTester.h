// The tester upload: after a tester logs in, the client reports the app's ad and attribution settings.
#pragma once

#include "backend/wire/AppInfo.h"

namespace backend {

class PliqTester {
  public:
    // POST SDK base + "/api/tester/check/appinfo": the record in the general JSON form, with the
    // package name of the login description and the platform's app identity (keyhash, "" where it
    // has none); the answer is ignored. Does nothing without a client.
    static void SendAppInfo(const wire::AppInfo& info);
};

}  // namespace backend
