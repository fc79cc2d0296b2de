/*
 * Sorts the player into one of nine classes and names the class. Once a rewarded video has been
 * counted, the reward rate alone decides and the level is no longer looked at.
 */
#include "ads/UserTypeDefinition.h"

#include "progress/store/PrefInfo.h"
#include "shell/Helper.h"

const char* UserTypeName(UserType type) {
    switch (type) {
        case UserType::t00:
            return "t00";
        case UserType::t01:
            return "t01";
        case UserType::t02:
            return "t02";
        case UserType::t03:
            return "t03";
        case UserType::t04:
            return "t04";
        case UserType::t10:
            return "t10";
        case UserType::t11:
            return "t11";
        case UserType::t12:
            return "t12";
        case UserType::t13:
            return "t13";
    }
    // Reached only by a value outside the enum, such as one cast from an int.
    return "t00";
}

UserType UserTypeDefinition::GetUserTypeValue() {
    int rewarded = PrefInfo::GetAdsRewardCount();
    if (rewarded > 0) {
        int played = PrefInfo::TotalTimeUserPlayed();
        // No play time counted yet: the rate is unbounded, and no division by zero is made.
        if (played <= 0) return UserType::t10;
        // Five rewards with a play time of 20 give 5 * 60.0 / 20 = 15, which is t11.
        double rate = rewarded * 60.0 / played;
        if (rate >= 30) return UserType::t10;
        if (rate >= 15) return UserType::t11;
        if (rate >= 10) return UserType::t12;
        return UserType::t13;
    }
    int level = Helper::GetCurrentLevel();
    // Upper bounds are exclusive: level 4 is t00, level 5 is t01, level 19 and above t04.
    if (level < 5) return UserType::t00;
    if (level < 9) return UserType::t01;
    if (level < 14) return UserType::t02;
    if (level < 19) return UserType::t03;
    return UserType::t04;
}

std::string UserTypeDefinition::GetUserType() {
    return UserTypeName(GetUserTypeValue());
}
