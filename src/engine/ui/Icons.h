// Procedural icons by name. Game code registers a drawer per icon; an Image with the Icon shape
// calls it with its rectangle (drawing space of the graphic) and colour.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine::ui {

using IconDrawer = std::function<void(DrawList&, const Rect&, Color)>;

class Icons {
  public:
    // Replaces an earlier drawer of the same name.
    static void Register(const std::string& name, IconDrawer drawer);
    static void Unregister(const std::string& name);
    static bool Has(const std::string& name);
    // Draws and returns true, or returns false when no drawer has that name.
    static bool Draw(const std::string& name, DrawList& list, const Rect& rect, Color color);
    static std::vector<std::string> Names();
    static void Clear();
};

}  // namespace engine::ui
