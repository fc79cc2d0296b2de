/*
 * Turns a preset into its wire key by using the enum's number as an index into a fixed table.
 */
#include "backend/wire/PropertyPreset.h"

#include <array>

namespace backend::wire {

std::string PropertyPresetName(PropertyPreset preset) {
    // The order must match the enum values, 0 to 11.
    static const std::array<const char*, 12> names = {
        "name",     "avatar",   "facebookId", "email",      "firebaseId", "lang",
        "userType", "fcmToken", "scene",      "deviceName", "pliqid",     "receiveData"};
    auto index = static_cast<std::size_t>(preset);
    // A negative value becomes a huge index in the cast, so it too gives "".
    return index < names.size() ? names[index] : "";
}

}  // namespace backend::wire
