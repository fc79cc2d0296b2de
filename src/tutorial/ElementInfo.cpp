/*
 * Translates a closed-cell kind to its name and popup icon, and a name back to its kind. The
 * reverse lookup compares against the forward names, so each string is spelled in one place.
 */
#include "tutorial/ElementInfo.h"

namespace {

// TypeByName searches only this list, so a new kind must be added here as well as to TypeName.
constexpr ElementInfoType kTypes[] = {ElementInfoType::AdLock, ElementInfoType::PointLock,
                                      ElementInfoType::ColorLock, ElementInfoType::WoodLock,
                                      ElementInfoType::IceLock};

}  // namespace

const char* ElementInfo::TypeName(ElementInfoType type) {
    switch (type) {
        case ElementInfoType::AdLock:
            return "AdLock";
        case ElementInfoType::PointLock:
            return "PointLock";
        case ElementInfoType::ColorLock:
            return "ColorLock";
        case ElementInfoType::WoodLock:
            return "WoodLock";
        case ElementInfoType::IceLock:
            return "IceLock";
    }
    return "?";
}

// The match is exact, case included. On a miss `out` keeps its old value, so check the result
// first.
bool ElementInfo::TypeByName(const std::string& name, ElementInfoType& out) {
    for (ElementInfoType t : kTypes) {
        if (name == TypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

const char* ElementInfo::IconOf(ElementInfoType type) {
    switch (type) {
        case ElementInfoType::AdLock:
            return "play";
        case ElementInfoType::PointLock:
            return "Sprite/target_score";
        default:
            return "lock";
    }
}
