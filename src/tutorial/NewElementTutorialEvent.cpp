/*
 * Shows the new-element popup when a message carries this event's id, and records the event as
 * completed so it does not show again.
 */
#include "tutorial/NewElementTutorialEvent.h"

#include "progress/store/DataControl.h"
#include "puzzle/board/GameController.h"
#include "shell/Helper.h"
#include "tutorial/InstructionDemoPopupUI.h"

void NewElementTutorialEvent::LoadFromJson() {
    if (DataControl* store = DataControl::Instance(); store && store->HasCompletedTutorial(id))
        isCompleted = true;
}

void NewElementTutorialEvent::Handle(const Message& message) {
    DataControl* store = DataControl::Instance();
    if (Helper::IsPostGame() || isCompleted || (store && store->HasCompletedTutorial(id))) return;
    if (message.At(0).AsInt(-1) != id) return;
    // Without a popup the event stays uncompleted, so a later message can try again.
    if (!ShowInstructionDemoPopup(info)) return;
    if (GameController* game = GameController::Instance()) game->isGamePlaying = false;
    isCompleted = true;
    SaveToJson();
}
