/*
 * Lists the story record's stored fields and resets its progress at two depths: the intro and
 * repairs alone, or the whole story from index 0.
 */
#include "story/StoryData.h"

#include <algorithm>

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(DoneStory, done)
RECORD_JSON_FIELDS(StoryData, indexCurrentStory, doneIntro, doneIntroBeginGameplay, doneRepairs,
                   repairProgress, doneStories, doneTutClickStory, doneTutFirstRepair, currentReward)

void StoryData::AgainStartIntro() {
    doneIntro = false;
    doneIntroBeginGameplay = false;
    doneRepairs.clear();
    repairProgress.clear();
}

// Builds on AgainStartIntro, which keeps the story index and finished stories.
void StoryData::SetNewStory() {
    indexCurrentStory = 0;
    AgainStartIntro();
    doneStories.clear();
    doneTutClickStory = false;
    doneTutFirstRepair = false;
}

// An empty list counts as complete, as it is right after AgainStartIntro.
bool StoryData::IsCompleteAllRepair() const {
    return std::all_of(doneRepairs.begin(), doneRepairs.end(), [](bool done) { return done; });
}
