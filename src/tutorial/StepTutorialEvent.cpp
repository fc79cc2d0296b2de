#include "tutorial/StepTutorialEvent.h"

#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "progress/store/DataControl.h"
#include "shell/Helper.h"
#include "tutorial/TutorialSequence.h"

void StepTutorialEvent::LoadFromJson() {
    if (DataControl* store = DataControl::Instance(); store && store->HasCompletedTutorial(id))
        isCompleted = true;
}

void StepTutorialEvent::Handle(const Message& message) {
    if (Helper::IsPostGame()) return;
    engine::Log::Debug("StepTutorialEvent.Handle");
    if (message.At(0).AsInt(-1) != id || isCompleted) return;
    // One lesson at a time.
    if (TutorialSequence::Current()) return;
    engine::World* world = engine::World::Current();
    if (!world) return;
    TutorialSequence* sequence =
        tutorialSequence ? tutorialSequence(*world, steps) : BuildTutorialSequence(*world, steps);
    if (!sequence) return;
    // Listed without asking first (a second entry is harmless), saved at once as every change is.
    if (DataControl* store = DataControl::Instance()) store->CompleteTutorial(id);
    sequence->Set(id);
    isCompleted = true;
}
