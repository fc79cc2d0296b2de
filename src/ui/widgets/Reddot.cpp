/*
 * Keeps one table of rules by key, shared by all badges, and turns a badge's visibility into the
 * answer of its rule. A badge joins the message bus on creation, evaluates its rule on start and
 * after each message it handles, and leaves the bus on destruction.
 */
#include "ui/widgets/Reddot.h"

#include <map>

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "shell/MessageManager.h"

namespace {

std::map<std::string, Reddot::Rule>& Rules() {
    // Built on first use, so a rule can be registered even during static initialization elsewhere.
    static std::map<std::string, Reddot::Rule> rules;
    return rules;
}

}  // namespace

void Reddot::SetRule(const std::string& key, Rule rule) {
    if (rule)
        Rules()[key] = std::move(rule);
    else
        Rules().erase(key);
}

bool Reddot::Allow(const std::string& key) {
    auto it = Rules().find(key);
    return it != Rules().end() && it->second();
}

void Reddot::OnCreate() {
    if (MessageManager* bus = MessageManager::Instance())
        bus->AddSubcriber(GameEventType::OnReddotChangeState, this);
}

void Reddot::OnStart() {
    Refresh();
}

void Reddot::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
}

void Reddot::Handle(const Message&) {
    Refresh();
}

void Reddot::Refresh() {
    engine::Object* target = dot ? dot : &object();
    target->SetActive(Allow(key));
}

bool Reddot::IsShown() const {
    const engine::Object* target = dot ? dot : &object();
    return target->activeSelf();
}

Reddot* MakeReddot(engine::Object* parent, const std::string& key, float size) {
    using namespace engine;
    ui::Image* badge = ui::MakeImage(parent, "Reddot", {size, size}, {0, 0}, Color::FromRGBA8(0xE5484DFF));
    badge->shape = ui::ImageShape::Circle;
    badge->outline = true;
    badge->outlineColor = Color::FromRGBA8(0xFDF6E3FF);
    badge->outlineWidth = size / 10;
    badge->raycastTarget = false;
    if (auto* rt = badge->Get<ui::RectTransform>()) {
        rt->SetAnchors({1, 1}, {1, 1});
        // Moves the badge in from the corner by 35% of its size: 16.8 units on both axes for size
        // 48.
        rt->SetAnchoredPosition({-size * 0.35f, -size * 0.35f});
    }
    // The component sits on the button, not on the badge, so hiding the badge leaves the
    // component's own object active.
    auto* reddot = parent->Add<Reddot>();
    reddot->key = key;
    reddot->dot = &badge->object();
    badge->object().SetActive(false);
    return reddot;
}
