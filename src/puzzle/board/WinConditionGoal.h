// How far a target still is from its goal. Main levels use the target's own goal; post-game levels
// replace every goal by the story's post-game goal for the current chapter (StoryConfigService
// holds the rule; tests may replace where the chapter's costs come from).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "puzzle/levels/LevelData.h"

struct ChapterCosts {
    int hammerSum = 0;  // the chapter's hammerNeedToRepair, summed
    int divisionCoefficient = 1;
};

class PostGameGoals {
  public:
    using Source = std::function<std::optional<ChapterCosts>()>;
    // Replaces where the current chapter's costs come from; an empty source restores the default:
    // the story configuration service's chapter at the saved chapter index (clamped).
    static void SetSource(Source source);
    // The current chapter's costs; none when the story has no chapters (the main-line goals then
    // apply).
    static std::optional<ChapterCosts> CurrentChapter();
    // StoryConfigService::PostGameGoal on these costs.
    static int Goal(const ChapterCosts& costs);

  private:
    static Source& Current();
};

// goalScore - current on main levels; the post-game goal - current in post-game.
int GetRemainGoal(const WinCondition& condition, int current);
