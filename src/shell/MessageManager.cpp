/*
 * Keeps an ordered list of subscriber pointers for each event type and delivers a message by
 * walking that type's list from the back, on the caller's own stack. Subscribing and unsubscribing
 * edit the same lists that delivery reads, so SendMessage checks a snapshot against the live list
 * before each call. The lists own nothing: a handle's destructor takes it out of them. Senders can
 * go through Publish, which does nothing while there is no bus.
 */
#include "shell/MessageManager.h"

#include <algorithm>
#include <exception>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

const char* GameEventTypeName(GameEventType type) {
    switch (type) {
        case GameEventType::OnGameStart:
            return "OnGameStart";
        case GameEventType::OnGameEnd:
            return "OnGameEnd";
        case GameEventType::OnUsedBooster:
            return "OnUsedBooster";
        case GameEventType::OnBoosterTrigger:
            return "OnBoosterTrigger";
        case GameEventType::OnUserIdle:
            return "OnUserIdle";
        case GameEventType::OnPiecePlaced:
            return "OnPiecePlaced";
        case GameEventType::OnHammerHit:
            return "OnHammerHit";
        case GameEventType::OnClaimReward:
            return "OnClaimReward";
        case GameEventType::OnResourceChange:
            return "OnResourceChange";
        case GameEventType::OnMapRotate:
            return "OnMapRotate";
        case GameEventType::OnReddotChangeState:
            return "OnReddotChangeState";
        case GameEventType::OnPickingTile:
            return "OnPickingTile";
        case GameEventType::OnEnergyChangeState:
            return "OnEnergyChangeState";
    }
    return "?";
}

// By now the derived part is already destroyed, so the bus may only compare this pointer, not call
// through it. The null check covers handles that outlive the bus.
IMessageHandle::~IMessageHandle() {
    if (MessageManager* bus = MessageManager::Instance()) bus->RemoveEverywhere(this);
}

MessageManager* MessageManager::Ensure(engine::World& world) {
    if (MessageManager* bus = Instance()) return bus;
    engine::Object* o = world.Create("MessageManager");
    return o->Add<MessageManager>();
}

// Adding A, B, A leaves [A, B]: the repeat is ignored and A keeps its first place, so B is called
// before A and each of them once.
void MessageManager::AddSubcriber(GameEventType type, IMessageHandle* handle) {
    if (!handle) return;
    auto& list = subcribers[type];
    if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

void MessageManager::RemoveSubcriber(GameEventType type, IMessageHandle* handle) {
    auto it = subcribers.find(type);
    if (it == subcribers.end()) return;
    auto& list = it->second;
    auto pos = std::find(list.begin(), list.end(), handle);
    // Removing one entry is enough, since AddSubcriber lets a handle into a list only once.
    if (pos != list.end()) list.erase(pos);
}

void MessageManager::RemoveEverywhere(IMessageHandle* handle) {
    for (auto& [type, list] : subcribers)
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
}

std::size_t MessageManager::SubscriberCount(GameEventType type) const {
    auto it = subcribers.find(type);
    return it == subcribers.end() ? 0 : it->second.size();
}

void MessageManager::SendMessage(const Message& message) {
    auto found = subcribers.find(message.type);
    if (found == subcribers.end()) return;
    // Last to first, looking the list up again before each call, so a handler may remove itself or
    // others while the message is delivered. Everyone subscribed when the message was sent and still
    // subscribed when their turn comes is called exactly once; later subscribers wait for the next one.
    std::vector<IMessageHandle*> pending = found->second;
    while (!pending.empty()) {
        auto it = subcribers.find(message.type);
        if (it == subcribers.end()) return;
        const auto& list = it->second;
        IMessageHandle* next = nullptr;
        // With [A, B, C], suppose C's handler removes B and adds D. The next scan passes over D
        // and C, which are not pending, and picks A. Then only B is pending, it is no longer in
        // the list, and delivery ends.
        for (auto pos = list.rbegin(); pos != list.rend() && !next; ++pos) {
            auto p = std::find(pending.begin(), pending.end(), *pos);
            if (p != pending.end()) {
                next = *p;
                // Taken off before the call, so a handler that unsubscribes and subscribes again
                // while handling is not called twice for one message.
                pending.erase(p);
            }
        }
        if (!next) return;  // everyone left was removed meanwhile
        try {
            next->Handle(message);
        } catch (const std::exception& e) {
            // A failing handler ends this message's delivery.
            engine::Log::Error(std::string("handling ") + GameEventTypeName(message.type) +
                               " failed: " + e.what());
            return;
        }
    }
}

void Publish(GameEventType type) {
    if (MessageManager* bus = MessageManager::Instance()) bus->SendMessage(Message(type));
}

// An empty vector still sets hasData, so a handler can tell this form from the one without data.
void Publish(GameEventType type, std::vector<MessageValue> data) {
    if (MessageManager* bus = MessageManager::Instance()) bus->SendMessage(Message(type, std::move(data)));
}
