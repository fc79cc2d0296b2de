#include "shell/GameEvent.h"

#include "engine/core/World.h"
#include "engine/io/Prefs.h"
#include "progress/store/DataControl.h"
#include "shell/MessageManager.h"

int GameEvent::CompareTo(const GameEvent* other) const {
    if (!other) return 1;
    return id < other->id ? -1 : (id > other->id ? 1 : 0);
}

void GameEvent::Register() {
    if (MessageManager* bus = MessageManager::Instance()) bus->AddSubcriber(messageType, this);
}

void GameEvent::UnRegister() {
    SaveToJson();
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveSubcriber(messageType, this);
}

void GameEvent::SaveToJson() {
    DataControl* store = DataControl::Instance();
    if (!isCompleted || !store || store->HasCompletedTutorial(id)) return;
    store->CompleteTutorial(id);  // saves
}

void EventManager::OnCreate() {
    // Running in the background is the platform's business (the desktop pauses on focus loss).
    world().DontDestroyOnLoad(&object());
}

void EventManager::OnStart() {
    if (engine::Prefs::GetInt("FirstTimeInitGameEvent", 0) == 0) {
        for (auto& e : registerEvents)
            if (e) e->Reset();
        engine::Prefs::SetInt("FirstTimeInitGameEvent", 1);
    }
}

void EventManager::InitiateGameEvent() {
    if (hasInit) return;
    hasInit = true;
    UnRegisterGameEvent();
    for (auto& e : registerEvents)
        if (e) e->LoadFromJson();
    RegisterGameEvent();
}

void EventManager::SaveToJson() {
    for (auto& e : registerEvents)
        if (e) e->SaveToJson();
}

void EventManager::RegisterGameEvent() {
    for (auto& e : registerEvents)
        if (e && !e->isCompleted) e->Register();
}

void EventManager::UnRegisterGameEvent() {
    for (auto& e : registerEvents)
        if (e) e->UnRegister();
}
