// The game's publish/subscribe bus. Delivery is synchronous: SendMessage calls every subscriber of
// the type, last subscribed first, before it returns. A handler may publish (delivered at once,
// nested) and may remove itself or others while a message is delivered.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "shell/IMessageHandle.h"
#include "shell/Singleton.h"

class MessageManager : public PersistentSingleton<MessageManager> {
  public:
    void AddSubcriber(GameEventType type, IMessageHandle* handle);
    void RemoveSubcriber(GameEventType type, IMessageHandle* handle);
    void SendMessage(const Message& message);

    // Drops `handle` from every list (a subscriber that is going away).
    void RemoveEverywhere(IMessageHandle* handle);
    std::size_t SubscriberCount(GameEventType type) const;

    // Creates the bus on its own persistent object when none exists yet.
    static MessageManager* Ensure(engine::World& world);

    std::map<GameEventType, std::vector<IMessageHandle*>> subcribers;

  private:
};

// Publishing helpers: MessageManager::Instance()->SendMessage(...) when a bus exists.
void Publish(GameEventType type);
void Publish(GameEventType type, std::vector<MessageValue> data);
