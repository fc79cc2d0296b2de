#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Object.h"

namespace engine::ui {

GroupState CanvasGroup::Apply(GroupState s, const Object& o) {
    for (const CanvasGroup* g : o.GetAll<CanvasGroup>()) {
        if (!g->enabled()) continue;
        if (g->ignoreParentGroups) s = GroupState{};
        s.alpha *= Clamp01(g->alpha);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

GroupState CanvasGroup::StateOf(const Object& o) {
    std::vector<const Object*> chain;
    for (const Object* p = &o; p; p = p->parent()) chain.push_back(p);
    GroupState s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = Apply(s, **it);
    return s;
}

}  // namespace engine::ui
