// The names of the standard user properties; the name of a value is the key sent on the wire.
#pragma once

#include <string>

#include "backend/wire/JsonFields.h"

namespace backend::wire {

enum class PropertyPreset {
    name = 0,
    avatar = 1,
    facebookId = 2,
    email = 3,
    firebaseId = 4,
    lang = 5,
    userType = 6,
    fcmToken = 7,
    scene = 8,
    deviceName = 9,
    pliqid = 10,
    receiveData = 11
};

// "name", "avatar", ...; "" for a value outside the table.
std::string PropertyPresetName(PropertyPreset preset);

// One property to set: a standard name and any value (text, number, boolean, record).
struct Property {
    PropertyPreset name = PropertyPreset::name;
    Json value;
};

}  // namespace backend::wire
