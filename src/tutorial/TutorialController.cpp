/*
 * Start-up runs in a fixed order: fill the event list, reset it on a device's first run, let each
 * event take its done state from the save, then register what is left. The reset has to come
 * before the save is read, or it would wipe the completions just loaded.
 */
#include "tutorial/TutorialController.h"

#include "engine/io/Prefs.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/TutorialTable.h"

void TutorialController::Init() {
    if (IsDuplicate()) return;
    // A list filled before the start is kept as it is; the table is read only into an empty one.
    if (registerEvents.empty() && loadFromContent) registerEvents = TutorialTable::LoadEvents();
    if (engine::Prefs::GetInt(FirstTimeInitKey, 0) == 0) {
        for (auto& e : registerEvents)
            if (e) e->Reset();
        engine::Prefs::SetInt(FirstTimeInitKey, 1);
    }
    InitEvent();
}

void TutorialController::InitEvent() {
    if (hasInit) return;
    hasInit = true;
    // What the save lists as done stays done across runs (new-element popups, step sequences).
    for (auto& e : registerEvents)
        if (e) e->LoadFromJson();
    RegisterEvent();
}

void TutorialController::RegisterEvent() {
    registered_ = true;
    // Completed events are skipped, so isCompleted must be settled before this runs.
    for (auto& e : registerEvents)
        if (e && !e->isCompleted) e->Register();
}

void TutorialController::UnregisterEvent() {
    for (auto& e : registerEvents)
        if (e) e->UnRegister();
    registered_ = false;
}

const HandTutorialEvent* TutorialController::HandEvent() const {
    for (const auto& e : registerEvents)
        if (auto* hand = dynamic_cast<const HandTutorialEvent*>(e.get())) return hand;
    return nullptr;
}

void TutorialController::OnDestroy() {
    // A discarded duplicate never registered anything and unregisters nothing.
    if (!IsDuplicate() && registered_) UnregisterEvent();
    PersistentSingleton<TutorialController>::OnDestroy();
}
