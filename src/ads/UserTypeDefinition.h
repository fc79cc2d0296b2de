// The player's class for the ad policy and for tracking records: by level reached, or by how
// often rewarded videos are watched once the player has watched one.
#pragma once

#include <string>

enum class UserType : int { t00 = 0, t01, t02, t03, t04, t10, t11, t12, t13 };

const char* UserTypeName(UserType type);

class UserTypeDefinition {
  public:
    // Computed afresh on every call.
    static UserType GetUserTypeValue();
    // The class name, such as "t00".
    static std::string GetUserType();
};
