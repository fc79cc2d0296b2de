// How far a target still is from its goal. Main levels use the target's own goal; post-game levels
// replace every goal by twice the current story chapter's hammer cost per its coefficient, read
// through a narrow source the story work can replace.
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
    // Replaces where the current chapter's costs come from; an empty source restores the default,
    // which reads "Json/story_config" and the saved chapter index.
    static void SetSource(Source source);
    // The current chapter's costs; none when no story configuration can be read (the main-line
    // goals then apply).
    static std::optional<ChapterCosts> CurrentChapter();
    // The default source on a given configuration text and chapter index (the index is clamped
    // into the chapter list).
    static std::optional<ChapterCosts> FromStoryConfig(const std::string& text, int chapterIndex);
    // 2 x (hammerSum / divisionCoefficient), truncating; a coefficient of 0 gives 0.
    static int Goal(const ChapterCosts& costs);

  private:
    static Source& Current();
};

// goalScore - current on main levels; the post-game goal - current in post-game.
int GetRemainGoal(const WinCondition& condition, int current);
