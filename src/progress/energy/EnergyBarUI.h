// The lives display: three states (0 full, 1 not full, 2 an unlimited-energy period) shown one at a
// time by a state machine, plus the number of lives. It follows OnEnergyChangeState, and the
// store's changes of "c_3" and "c_2" so a life spent shows at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/present/StateMachine.h"
#include "engine/ui/Text.h"
#include "shell/IMessageHandle.h"

class EnergyBarUI : public engine::Component, public IMessageHandle {
  public:
    static constexpr int FullState = 0;
    static constexpr int NotFullState = 1;
    static constexpr int InfiniteState = 2;

    engine::StateMachine* states = nullptr;
    engine::ui::Text* energyText = nullptr;  // the number of lives; optional

    void Refresh();
    int CurrentState() const { return states ? states->CurrentIndex() : -1; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Handle(const Message& message) override;
};

namespace engine {
class Object;
}
// The bar with its three states and countdowns, centred at `position` in `parent`.
EnergyBarUI* MakeEnergyBar(engine::Object* parent, engine::Vec2 position);
