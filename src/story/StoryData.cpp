#include "story/StoryData.h"

#include "progress/store/RecordJson.h"

// The stored fields, in the order of their keys in the file.
RECORD_JSON_FIELDS(DoneStory, done)
RECORD_JSON_FIELDS(StoryData, indexCurrentStory, doneIntro, doneIntroBeginGameplay, doneRepairs,
                   repairProgress, doneStories, doneTutClickStory, doneTutFirstRepair, currentReward)
