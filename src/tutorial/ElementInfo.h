// What a new-element popup introduces: the kind of closed cell, its name and the text shown.
#pragma once

#include <string>

enum class ElementInfoType : int { AdLock = 0, PointLock = 1, ColorLock = 2, WoodLock = 3, IceLock = 4 };

struct ElementInfo {
    ElementInfoType type = ElementInfoType::PointLock;
    std::string eName;        // the popup's title
    std::string description;  // the popup's text

    // The type by its name ("AdLock", ...); false when the name is not one.
    static bool TypeByName(const std::string& name, ElementInfoType& out);
    static const char* TypeName(ElementInfoType type);
    // The icon (engine::ui::Icons) the popup shows for a type.
    static const char* IconOf(ElementInfoType type);
};
