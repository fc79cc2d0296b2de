// The tutorial assets, authored as one table in "Json/Tutorials" (docs/content.md): one row per
// tutorial with its level (the tutorial's id), its kind, the bus message it waits for and what it
// shows. Rows that cannot be read are left out with a warning, so a bad row costs its lesson only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "puzzle/levels/LevelResource.h"
#include "shell/GameEvent.h"
#include "tutorial/ElementInfo.h"
#include "tutorial/TutorialStep.h"

struct TutorialRow {
    int level = 0;
    std::string kind;            // "hand", "idleHint", "newElement", "steps"
    std::string message;         // a GameEventType name: "OnGameStart", "OnUserIdle", ...
    int cell = -1;               // "hand": the board cell the lesson points at
    int timeWaitToTrigger = 15;  // "hand": seconds of idle play before the idle hint
    ElementInfo element;         // "newElement": what the popup introduces
    // "steps": the booster lesson, a focus on one booster and then that booster's board step
    // (hammer HammerStep3, swap HandStep3, reroll place).
    std::vector<TutorialStep> steps;
};

class TutorialTable {
  public:
    static constexpr const char* ResourcePath = "Json/Tutorials";

    static std::vector<TutorialRow> Parse(const std::string& text,
                                          std::vector<std::string>* warnings = nullptr);
    // The events of the rows, ready for TutorialController.
    static std::vector<std::shared_ptr<GameEvent>> MakeEvents(const std::vector<TutorialRow>& rows);
    // The packaged table's events; problems are logged.
    static std::vector<std::shared_ptr<GameEvent>> LoadEvents();
    // What `hexstack levels --check` finds wrong with the table against the levels 1..levelCount
    // (`load` reads one): unreadable rows, a tutorial on a level that does not exist, a hand whose
    // cell is missing, closed or holds pieces on its level, a new-element popup on a level without
    // that cell type or not on the first level that has it, a booster lesson away from its
    // booster's unlock level (`boosterUnlock` answers by resource key, -1 for none; the packaged
    // "Json/BoosterInfo" when empty) or on a board its step cannot work on, a tutorial listed twice.
    using LevelLoader = std::function<std::optional<LevelResource>(int)>;
    using BoosterUnlock = std::function<int(const std::string& key)>;
    static std::vector<std::string> Check(const std::string& text, int levelCount, const LevelLoader& load,
                                          const BoosterUnlock& boosterUnlock = {});
    // A message type by its name; false when the name is not one.
    static bool MessageByName(const std::string& name, GameEventType& out);
};
