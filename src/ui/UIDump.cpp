/*
 * Builds the JSON picture of the UI that scripts read. DumpUi gathers the live screens, sorts them
 * by the draw order of their canvases and has Collect walk each one's object tree for texts and
 * buttons. Paths inside a screen are relative to its root, and Unique keeps siblings with equal
 * names from overwriting each other in a JSON object. The floating notices and the names from the
 * screen catalog are added at the end.
 */
#include "ui/UIDump.h"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>

#include "ads/ButtonInteractiveText.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIRaycaster.h"
#include "shell/UICanvas.h"
#include "ui/ScreenCatalog.h"

namespace {

using engine::Object;

// A name unique among what was already written: "Label", "Label#2", ...
std::string Unique(const nlohmann::json& into, const std::string& key) {
    if (!into.contains(key)) return key;
    // Counting starts at 2 because the bare key stands for the first one: three objects called
    // Label become Label, Label#2 and Label#3.
    for (int n = 2;; ++n) {
        std::string k = key + "#" + std::to_string(n);
        if (!into.contains(k)) return k;
    }
}

// Climbs from `o` towards `root`, putting each name in front: NeedText, then Need/NeedText, then
// LosePanel/Need/NeedText. The root's own name is left out, so the root itself gives an empty
// path.
std::string RelativePath(const Object* o, const Object* root) {
    std::string path;
    for (const Object* p = o; p && p != root; p = p->parent())
        path = p->name() + (path.empty() ? "" : "/" + path);
    return path;
}

// Takes the first non-empty text found under the button, so a button with several texts reports
// just one of them and a button with icons alone reports an empty label.
std::string ButtonLabel(const engine::ui::Button& b) {
    for (engine::ui::Text* t : b.object().GetAllInChildren<engine::ui::Text>())
        if (!t->text.empty()) return t->text;
    return "";
}

// What can be seen of one screen: its non-empty texts and its buttons, leaving out hidden parts
// (inactive, or faded out by a canvas group) and screens nested inside it (they are listed
// themselves).
// Whether a press at the centre of `o` would land on it (or on something inside it), nothing in
// front taking it first.
bool Reachable(const Object* o) {
    auto* rt = o->Get<engine::ui::RectTransform>();
    if (!rt) return false;
    engine::RaycastHit hit;
    if (!engine::ui::RaycastUI(o->world(), rt->GetScreenRect().Center(), hit) || !hit.object) return false;
    // The ray may hit a label or icon that sits on the button, so the hit object's parents are
    // searched for `o` instead of comparing the two directly.
    for (const Object* p = hit.object; p; p = p->parent())
        if (p == o) return true;
    return false;
}

// Walks depth first, and each early return drops the whole branch below that object. The
// nested-screen and fade tests skip the root, so the screen being dumped is not dropped by its own
// canvas or its own fade.
void Collect(const Object* o, const Object* root, nlohmann::json& texts, nlohmann::json& buttons) {
    if (!o->activeInHierarchy()) return;
    if (o != root && o->Get<UICanvas>()) return;
    // This is what keeps the end screen's unused card out of the dump: EndUI leaves both cards
    // active and hides one by setting its group's alpha to 0.
    if (o != root && o->Get<engine::ui::CanvasGroup>() && engine::ui::CanvasGroup::StateOf(*o).alpha <= 0)
        return;
    if (auto* t = o->Get<engine::ui::Text>(); t && t->enabled() && !t->text.empty())
        texts[Unique(texts, RelativePath(o, root))] = t->text;
    if (auto* b = o->Get<engine::ui::Button>(); b && b->enabled()) {
        // A group that lets raycasts through makes its buttons unpressable even when they are
        // enabled, so both conditions go into `interactable`.
        bool blocks = engine::ui::CanvasGroup::StateOf(*o).blocksRaycasts;
        buttons[Unique(buttons, RelativePath(o, root))] = {{"label", ButtonLabel(*b)},
                                                           {"interactable", b->IsInteractable() && blocks},
                                                           {"reachable", Reachable(o)}};
    }
    for (const Object* child : o->Children()) Collect(child, root, texts, buttons);
}

}  // namespace

nlohmann::json DumpUi(engine::World& world) {
    std::vector<engine::ui::Canvas*> order = engine::ui::Canvas::InDrawOrder(world);
    // Position of the screen's canvas in the draw order, with a higher number nearer the front. A
    // screen whose canvas is not in the list gets -1 and sorts behind the rest.
    auto rank = [&](const UICanvas* s) {
        const engine::ui::Canvas* c = s->object().GetInParent<engine::ui::Canvas>();
        auto it = std::find(order.begin(), order.end(), c);
        return it == order.end() ? -1 : static_cast<int>(it - order.begin());
    };
    std::vector<UICanvas*> open;
    for (UICanvas* s : world.FindObjectsOfType<UICanvas>())
        if (!s->object().IsPendingDestroy()) open.push_back(s);
    // A stable sort keeps screens on the same canvas in the order they were found.
    std::stable_sort(open.begin(), open.end(), [&](UICanvas* a, UICanvas* b) { return rank(a) < rank(b); });

    // A JSON object is stored by key and loses the drawing order, so this array carries it; its
    // entries are the keys into `screens`.
    nlohmann::json names = nlohmann::json::array();
    nlohmann::json screens = nlohmann::json::object();
    for (UICanvas* s : open) {
        const Object& root = s->object();
        nlohmann::json texts = nlohmann::json::object(), buttons = nlohmann::json::object();
        Collect(&root, &root, texts, buttons);
        std::string name = Unique(screens, root.name());
        const engine::ui::Canvas* canvas = root.GetInParent<engine::ui::Canvas>();
        auto* popup = dynamic_cast<Popup*>(s);
        engine::ui::Button* close = s->CloseControl();
        // Null when the screen has no close control or the control is inactive, so a script can
        // tell that there is nothing to press.
        nlohmann::json closePath = close && close->object().activeInHierarchy()
                                       ? nlohmann::json(RelativePath(&close->object(), &root))
                                       : nlohmann::json(nullptr);
        engine::ui::GroupState group = engine::ui::CanvasGroup::StateOf(root);
        screens[name] = {{"type", s->TypeName()},
                         {"path", root.Path()},
                         {"sortOrder", canvas ? canvas->sortOrder : 0},
                         {"alpha", group.alpha},
                         {"interactable", group.interactable && group.blocksRaycasts},
                         {"hiding", popup && popup->IsHiding()},
                         {"close", closePath},
                         {"texts", texts},
                         {"buttons", buttons}};
        names.push_back(name);
    }
    // The floating notices ("Not enough coins", no video, a locked booster's hint): what each says,
    // whether it is still showing and how often it played, so a script can see a tap answered.
    nlohmann::json notices = nlohmann::json::object();
    for (ButtonInteractiveText* n : world.FindObjectsOfType<ButtonInteractiveText>(true)) {
        if (n->object().IsPendingDestroy()) continue;
        notices[Unique(notices, n->object().name())] = {
            {"text", n->showText}, {"showing", n->IsShowing()}, {"plays", n->playCount()}};
    }
    return {{"open", names},
            {"top", names.empty() ? nlohmann::json(nullptr) : names.back()},
            {"screens", screens},
            {"notices", notices},
            {"catalog", screen_catalog::Available()}};
}

void RegisterUiDumpSection() {
    engine::Inspector::AddSection("ui", DumpUi);
    screen_catalog::RegisterScriptCommands();
}
