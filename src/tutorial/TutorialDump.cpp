/*
 * Builds a JSON snapshot of the tutorial state for the inspector, read live from the singletons
 * and the world at each call. It changes nothing, and a missing singleton gives false, an empty
 * list or null instead of dropping its key, so a reader finds the same top-level keys every time.
 */
#include "tutorial/TutorialDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/present/StateMachine.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/InstructionTutorial.h"
#include "tutorial/NewElementTutorialEvent.h"
#include "tutorial/StepTutorialEvent.h"
#include "tutorial/TutorialController.h"
#include "tutorial/TutorialSequence.h"
#include "tutorial/UserIdleHandTutEvent.h"
#include "tutorial/UserIdleTimer.h"

namespace {

// Tells the event classes apart by their runtime type, as the events carry no kind of their own; a
// class not listed here comes out as "other".
const char* KindOf(const GameEvent* e) {
    if (dynamic_cast<const HandTutorialEvent*>(e)) return "hand";
    if (dynamic_cast<const UserIdleHandTutEvent*>(e)) return "idleHint";
    if (dynamic_cast<const NewElementTutorialEvent*>(e)) return "newElement";
    if (dynamic_cast<const StepTutorialEvent*>(e)) return "steps";
    return "other";
}

nlohmann::json Section(engine::World& world) {
    nlohmann::json j;
    TutorialController* c = TutorialController::Instance();
    j["active"] = c ? c->tutorialIsActive : false;
    j["hasInit"] = c ? c->hasInit : false;
    nlohmann::json events = nlohmann::json::array();
    if (c)
        for (const auto& e : c->registerEvents)
            if (e)
                events.push_back({{"id", e->id}, {"kind", KindOf(e.get())}, {"completed", e->isCompleted}});
    j["events"] = events;
    int hands = 0;
    // Only running hands count; one that exists but is not running is left out.
    for (InstructionTutorial* h : world.FindObjectsOfType<InstructionTutorial>())
        if (h->isRunning) ++hands;
    j["hands"] = hands;
    // A lesson that has ended stays Current() until its OnDestroy runs, so one already waiting for
    // destruction is reported as null.
    if (TutorialSequence* seq = TutorialSequence::Current(); seq && !seq->object().IsPendingDestroy()) {
        engine::StateMachine* sm = seq->mStateMachine;
        // A sequence without a state machine shows state -1 of 0 states.
        j["sequence"] = {{"id", seq->id},
                         {"state", sm ? sm->CurrentIndex() : -1},
                         {"states", sm ? sm->StateCount() : 0},
                         {"last", seq->IsAtLastState()}};
    } else {
        j["sequence"] = nullptr;
    }
    if (UserIdleTimer* idle = UserIdleTimer::Instance())
        j["idle"] = {{"timer", idle->timer},
                     {"allowTimerHandTut", idle->allowTimerHandTut},
                     {"waitToTrigger", idle->WaitToTrigger()}};
    else
        j["idle"] = nullptr;
    return j;
}

}  // namespace

void RegisterTutorialDumpSection() {
    engine::Inspector::AddSection("tutorial", Section);
}
