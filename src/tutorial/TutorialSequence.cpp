/*
 * One global pointer names the running lesson, and Set and OnDestroy bracket its life. Set
 * publishes the pointer, joins the bus and raises the tutorial flag before it shows step 0, so the
 * first step already finds all three in place. The steps then move on through Next, and a matching
 * message at the last step ends the lesson.
 */
#include "tutorial/TutorialSequence.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/present/StateMachine.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialController.h"

namespace {
TutorialSequence* current = nullptr;
}

TutorialSequence* TutorialSequence::Current() {
    return current;
}

void TutorialSequence::Set(int level) {
    id = level;
    current = this;
    if (MessageManager* bus = MessageManager::Instance()) {
        bus->AddSubcriber(GameEventType::OnPiecePlaced, this);
        bus->AddSubcriber(GameEventType::OnHammerHit, this);
        subscribed_ = true;
    }
    TutorialController::SetTutorialActive(true);
    if (mStateMachine) mStateMachine->SetState(0);
}

bool TutorialSequence::IsAtLastState() const {
    return mStateMachine && mStateMachine->IsLastState();
}

bool TutorialSequence::Next() {
    return mStateMachine && mStateMachine->Next();
}

void TutorialSequence::DestroyThis() {
    // Off the bus at once: a hit or a placement later in this frame no longer reaches it.
    LeaveBus();
    if (!object().IsPendingDestroy()) world().Destroy(&object());
}

void TutorialSequence::LeaveBus() {
    // DestroyThis and OnDestroy both come here; the flag makes the second call do nothing.
    if (!subscribed_) return;
    if (MessageManager* bus = MessageManager::Instance()) {
        bus->RemoveSubcriber(GameEventType::OnPiecePlaced, this);
        bus->RemoveSubcriber(GameEventType::OnHammerHit, this);
    }
    subscribed_ = false;
}

void TutorialSequence::Handle(const Message& message) {
    if (message.type != GameEventType::OnPiecePlaced && message.type != GameEventType::OnHammerHit) return;
    // With two steps, a placement during step 0 is ignored and one during step 1 ends the lesson.
    // A message without a level reads as -1 and matches no real level.
    if (message.At(0).AsInt(-1) != id || !IsAtLastState()) return;
    engine::Log::Debug("tutorial sequence of level " + std::to_string(id) + " done");
    DestroyThis();
}

void TutorialSequence::OnDestroy() {
    LeaveBus();
    if (current == this) current = nullptr;
    TutorialController::SetTutorialActive(false);
}
