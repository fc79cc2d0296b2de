/*
 * Subtracts the current count from a goal picked at call time: the post-game goal when
 * Helper::IsPostGame() holds and a chapter is found, otherwise the target's own. The result is not
 * clamped, so a goal of 10 with a count of 12 gives -2.
 */
#include "puzzle/board/WinConditionGoal.h"

#include "progress/store/DataControl.h"
#include "shell/Helper.h"
#include "story/data/StoryConfigService.h"

PostGameGoals::Source& PostGameGoals::Current() {
    static Source source;
    return source;
}

void PostGameGoals::SetSource(Source source) {
    Current() = std::move(source);
}

std::optional<ChapterCosts> PostGameGoals::CurrentChapter() {
    // A source that is set decides alone: its nullopt is returned without asking the story
    // service.
    if (Current()) return Current()();
    DataControl* store = DataControl::Instance();
    int index = store ? store->gameData.storyData.indexCurrentStory : 0;
    const StoryDataConfig* chapter = StoryConfigService::Instance()->Chapter(index);
    if (!chapter) return std::nullopt;
    return ChapterCosts{chapter->HammerSum(), chapter->divisionCoefficient};
}

int PostGameGoals::Goal(const ChapterCosts& costs) {
    return StoryConfigService::PostGameGoal(costs.hammerSum, costs.divisionCoefficient);
}

int GetRemainGoal(const WinCondition& condition, int current) {
    if (Helper::IsPostGame())
        if (auto chapter = PostGameGoals::CurrentChapter()) return PostGameGoals::Goal(*chapter) - current;
    return condition.goalScore - current;
}
