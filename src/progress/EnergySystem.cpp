/*
 * Decides when energy is spent and when an unlimited period spares it, working on balances and
 * text timestamps held in the player store. UseEnergy and SetFragInfiniteTimer both ask
 * IsInfiniteAvailable first, and without a store they do nothing.
 */
#include "progress/EnergySystem.h"

#include "engine/Clock.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "progress/DataControl.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"

void EnergySystem::OnCreate() {
    if (instance && instance != this) {
        world().Destroy(&object());
        return;
    }
    instance = this;
    world().DontDestroyOnLoad(&object());
}

void EnergySystem::OnDestroy() {
    // A duplicate being destroyed must not clear the pointer to the surviving instance.
    if (instance == this) instance = nullptr;
}

bool EnergySystem::IsInfiniteAvailable() const {
    DataControl* store = DataControl::Instance();
    if (!store) return false;
    auto start = engine::DateTime::Parse(store->gameData.lastAddInfiniteHeartTime);
    if (!start) return false;
    engine::TimeSpan elapsed = engine::Clock::LocalNow() - *start;
    // A negative elapsed time would otherwise be below any positive balance and count as a running
    // period.
    if (elapsed < engine::TimeSpan::Zero()) return false;
    return elapsed.TotalMinutes() < store->gameData.GetResource(Constants::Item::INFINITE_LIFE);
}

void EnergySystem::SetFragInfiniteTimer() {
    DataControl* store = DataControl::Instance();
    if (!store || IsInfiniteAvailable()) return;
    store->gameData.lastAddInfiniteHeartTime = engine::Clock::LocalNow().ToText();
}

void EnergySystem::OnEnergyChangeStateInvoke() {
    Publish(GameEventType::OnEnergyChangeState);
}

void EnergySystem::UseEnergy(int value) {
    DataControl* store = DataControl::Instance();
    if (!store || IsInfiniteAvailable()) return;
    int energy = store->GetResource(Constants::Item::HEART);
    auto anchor = engine::DateTime::Parse(store->gameData.lastUseHeartTime);
    engine::DateTime now = engine::Clock::LocalNow();
    // With regenRate 15, a spend 20 seconds after the stored time restarts the clock; one after 10
    // seconds keeps the stored time, unless energy is at maxEnergy or above.
    bool intervalPassed = !anchor || (now - *anchor).TotalSeconds() > regenRate;
    if (intervalPassed || energy >= maxEnergy) store->gameData.lastUseHeartTime = now.ToText();
    store->UseResource(Constants::Item::HEART, value, true);
}
