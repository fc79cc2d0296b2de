/*
 * Ties an event to the message bus for as long as it is registered, and records its completion in
 * the player store when it leaves.
 */
#include "shell/GameEvent.h"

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
    // The store is asked first, so saving twice records an id once.
    if (!isCompleted || !store || store->HasCompletedTutorial(id)) return;
    store->CompleteTutorial(id);  // saves
}
