// The body of the app-update check (plain JSON).
#pragma once

#include <string>

namespace backend::wire {

// Holds the values of the check and lists them in Fields, so ToPlainJson can write them as one
// object with the members in that order.
struct GetUpdateAppRequest {
    static constexpr const char* kTypeName = "backend::wire::GetUpdateAppRequest";

    std::string appId;
    int os = 0;
    std::string version;
    std::string lang;
    std::string sdkVersion;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("appId", s.appId);
        v("os", s.os);
        v("version", s.version);
        v("lang", s.lang);
        v("sdkVersion", s.sdkVersion);
    }
};

}  // namespace backend::wire
