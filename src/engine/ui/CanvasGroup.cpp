/*
 * Folds group settings into one effective state for an object. The ancestors are collected from
 * the object up to the root and then applied in reverse, because the result at each level is the
 * input for the level below.
 */
#include "engine/ui/CanvasGroup.h"

#include <array>
#include <vector>

#include "engine/core/Object.h"

namespace engine::ui {

GroupState CanvasGroup::Apply(GroupState s, const Object& o) {
    for (const CanvasGroup* g : o.GetAll<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // Discards what came from above and from groups earlier in this object's list; the lines
        // below still apply this group's own values.
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= Clamp01(g->alpha);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState CanvasGroup::StateOf(const Object& o) {
    // Asked by every button every frame: the chain of a usual UI tree is kept on the stack.
    constexpr std::size_t kShallow = 32;
    std::array<const Object*, kShallow> shallow;
    std::vector<const Object*> deep;
    std::size_t depth = 0;
    for (const Object* p = &o; p; p = p->parent()) ++depth;
    const Object** chain = shallow.data();
    if (depth > kShallow) {
        deep.resize(depth);
        chain = deep.data();
    }
    std::size_t k = 0;
    for (const Object* p = &o; p; p = p->parent()) chain[k++] = p;
    GroupState s;
    for (std::size_t i = depth; i-- > 0;) s = Apply(s, *chain[i]);
    return s;
}

}  // namespace engine::ui
