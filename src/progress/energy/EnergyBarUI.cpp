/*
 * Builds the lives bar and keeps its state and number in step with the energy service and the
 * store. MakeEnergyBar creates the objects and wires them to EnergyBarUI, which repaints in full
 * from the current values on each message it accepts rather than applying differences. The
 * countdowns inside the states close the loop: when one reaches zero it announces a state change,
 * which comes back through Handle.
 */
#include "progress/energy/EnergyBarUI.h"

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuild.h"
#include "progress/energy/CounterEnergy.h"
#include "progress/energy/EnergySystem.h"
#include "progress/store/DataControl.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"

using Item = Constants::Item;

void EnergyBarUI::OnCreate() {
    if (MessageManager* bus = MessageManager::Instance()) {
        bus->AddSubcriber(GameEventType::OnEnergyChangeState, this);
        bus->AddSubcriber(GameEventType::OnResourceChange, this);
    }
}

void EnergyBarUI::OnDestroy() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
}

void EnergyBarUI::OnEnable() {
    Refresh();
}

void EnergyBarUI::Handle(const Message& message) {
    // A resource change is filtered by its key; a change of energy state goes straight to the
    // repaint.
    if (message.type == GameEventType::OnResourceChange) {
        std::string key = message.At(0).AsString();
        if (key != Item::HEART && key != Item::INFINITE_LIFE) return;
    }
    Refresh();
}

void EnergyBarUI::Refresh() {
    EnergySystem* energy = EnergySystem::Instance();
    if (states && energy) {
        states->SetState(energy->IsFullEnergy() ? FullState : NotFullState);
        // Set last so that it wins: with full lives during an unlimited period the machine goes to
        // 0 and then to 2.
        if (energy->IsInfiniteAvailable()) states->SetState(InfiniteState);
    }
    if (energyText)
        if (DataControl* store = DataControl::Instance())
            energyText->text = std::to_string(store->GetResource(Item::HEART));
}

namespace {

const engine::Color kCream = engine::Color::FromRGBA8(0xFDF6E3FF);
const engine::Color kHeart = engine::Color::FromRGBA8(0xE5484DFF);
const engine::Color kBar = engine::Color::FromRGBA8(0x3B2F2FFF);

engine::ui::Text* Label(engine::Object* parent, const std::string& name, const std::string& text,
                        float size) {
    engine::ui::Text* t = engine::ui::MakeText(parent, name, text, size, kCream);
    t->bold = true;
    return t;
}

CounterEnergy* Countdown(engine::Object* state, bool energyMode) {
    engine::ui::Text* t = Label(state, "Countdown", "", 44);
    auto* counter = t->object().Add<CounterEnergy>();
    counter->isCounterEnergy = energyMode;
    counter->isCounterInf = !energyMode;
    counter->text = t;
    return counter;
}

}  // namespace

EnergyBarUI* MakeEnergyBar(engine::Object* parent, engine::Vec2 position) {
    using namespace engine;
    ui::Image* bar = ui::MakeImage(parent, "EnergyBar", {360, 96}, position, kBar);
    bar->shape = ui::ImageShape::RoundedRect;
    // Half the height of 96, which makes both ends semicircles.
    bar->cornerRadius = 48;
    Object* root = &bar->object();

    ui::Image* heart = ui::MakeImage(root, "Heart", {88, 88}, {-132, 0}, kHeart);
    heart->shape = ui::ImageShape::Circle;
    ui::Text* count = Label(&heart->object(), "Count", "", 48);

    // The states share the space right of the heart.
    ui::RectTransform* area = ui::MakeRect(root, "States", {0, 0}, {1, 1}, {-110, 0}, {55, 0});
    // Full, NotFull and Infinite are created in the order of the state constants 0, 1 and 2, and
    // no other line here ties a child to its number.
    auto* machine = area->object().Add<StateMachine>();
    ui::RectTransform* full = ui::MakeRect(&area->object(), "Full", {0, 0}, {1, 1});
    Label(&full->object(), "Label", "FULL", 44);
    ui::RectTransform* notFull = ui::MakeRect(&area->object(), "NotFull", {0, 0}, {1, 1});
    Countdown(&notFull->object(), true);
    ui::RectTransform* infinite = ui::MakeRect(&area->object(), "Infinite", {0, 0}, {1, 1});
    Countdown(&infinite->object(), false);

    auto* ui = root->Add<EnergyBarUI>();
    // Add returns before these are set, so a Refresh running inside it would meet null pointers;
    // its tests for them are needed.
    ui->states = machine;
    ui->energyText = count;
    return ui;
}
