/*
 * Keeps one program-wide table from icon name to drawing callback. It is created on first use, so
 * code that registers during static initialisation finds it ready.
 */
#include "engine/ui/Icons.h"

#include <map>

namespace engine::ui {

namespace {
std::map<std::string, IconDrawer>& Registry() {
    static std::map<std::string, IconDrawer> r;
    return r;
}
}  // namespace

void Icons::Register(const std::string& name, IconDrawer drawer) {
    Registry()[name] = std::move(drawer);
}
void Icons::Unregister(const std::string& name) {
    Registry().erase(name);
}
bool Icons::Has(const std::string& name) {
    return Registry().count(name) > 0;
}

bool Icons::Draw(const std::string& name, DrawList& list, const Rect& rect, Color color) {
    auto it = Registry().find(name);
    // A registered name may hold an empty function, and calling that would throw, so it counts as
    // not drawn.
    if (it == Registry().end() || !it->second) return false;
    it->second(list, rect, color);
    return true;
}

std::vector<std::string> Icons::Names() {
    std::vector<std::string> out;
    for (const auto& [n, d] : Registry()) out.push_back(n);
    return out;
}

void Icons::Clear() {
    Registry().clear();
}

}  // namespace engine::ui
