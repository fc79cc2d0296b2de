/*
 * Keeps the story tutorial's progress in the saved story record and shows the hammer hint once.
 * The setters save at once, so a finished step survives a restart. The hint's own flag lives in
 * PrefInfo, apart from the two story flags.
 */
#include "story/repair/StoryTutorialController.h"

#include "engine/core/Object.h"
#include "progress/store/PrefInfo.h"
#include "shell/UIController.h"
#include "story/repair/StoryComponent.h"
#include "tracking/TrackingController.h"
#include "ui/widgets/InfoPanel.h"

bool StoryTutorialController::IsDoneTutFirstRepair() const {
    return StoryComponent::GetDecorData().doneTutFirstRepair;
}

bool StoryTutorialController::IsDoneTutClickStory() const {
    return StoryComponent::GetDecorData().doneTutClickStory;
}

void StoryTutorialController::SetDoneTutClickStory() {
    StoryComponent::GetDecorData().doneTutClickStory = true;
    StoryComponent::SaveData(this);
}

void StoryTutorialController::SetDoneTutFirstRepair() {
    StoryComponent::GetDecorData().doneTutFirstRepair = true;
    StoryComponent::SaveData(this);
}

void StoryTutorialController::OnStart() {
    if (!IsDoneTutClickStory()) {
        // Here defaultState_ stays false; it turns true only on a start that finds the
        // story-button tutorial already done.
        if (!IsDoneTutFirstRepair()) SetDoneTutFirstRepair();
    } else {
        defaultState_ = true;
    }
}

void StoryTutorialController::ShowInfoPanelOnce() {
    if (PrefInfo::IsDoneTutDecoration()) return;
    // The flag is set before the panel is built, so a second call returns early even if no panel
    // was made.
    PrefInfo::SetDoneTutDecoration();
    TrackingController::Funnel("FTUE", 7, "TutDecorStart");
    engine::Object* made = BuildInfoPanel(nullptr, 40);
    if (auto* panel = made ? made->GetInChildren<InfoPanel>(true) : nullptr) panel->Show();
}
