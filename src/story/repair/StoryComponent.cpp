#include "story/repair/StoryComponent.h"

#include "progress/store/DataControl.h"
#include "story/repair/StoryTutorialController.h"

StoryTutorialController* StoryComponent::storyTutorialController() const {
    return StoryTutorialController::Instance();
}

StoryData& StoryComponent::GetDecorData() {
    if (DataControl* store = DataControl::Instance()) return store->gameData.storyData;
    static StoryData standIn;
    return standIn;
}

int StoryComponent::GetMaterial() {
    DataControl* store = DataControl::Instance();
    return store ? store->GetResource(Hammers) : 0;
}

void StoryComponent::SaveData(const void*) {
    if (DataControl* store = DataControl::Instance()) store->SaveData();
}

void StoryComponent::RunInSlot(int slot, engine::Routine routine) {
    // The old routine has to be stopped first, because the next line replaces the handle needed to
    // stop it.
    StopSlot(slot);
    slots_[slot] = StartRoutine(std::move(routine));
}

void StoryComponent::StopSlot(int slot) {
    auto it = slots_.find(slot);
    if (it == slots_.end()) return;
    StopRoutine(it->second);
    slots_.erase(it);
}
