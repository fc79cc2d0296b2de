// The player's profile as the backend keeps it, read with the general JSON reader (`data` is the
// custom data, a map of any values).
#pragma once

#include <map>
#include <string>

#include "backend/wire/JsonFields.h"

namespace backend::wire {

struct UserProperties {
    static constexpr const char* kTypeName = "backend::wire::UserProperties";

    std::string id;
    std::string name;
    std::string avatar;
    std::string facebookId;
    std::string email;
    std::string lang;
    std::string userType;
    std::string fcmToken;
    std::string scene;
    std::string deviceName;
    std::string pliqid;
    std::map<std::string, Json> data;

    template <class Self, class V>
    static void Fields(Self& s, V& v) {
        v("id", s.id);
        v("name", s.name);
        v("avatar", s.avatar);
        v("facebookId", s.facebookId);
        v("email", s.email);
        v("lang", s.lang);
        v("userType", s.userType);
        v("fcmToken", s.fcmToken);
        v("scene", s.scene);
        v("deviceName", s.deviceName);
        v("pliqid", s.pliqid);
        v("data", s.data);
    }
};

}  // namespace backend::wire
