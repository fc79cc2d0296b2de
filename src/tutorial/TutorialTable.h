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

struct TutorialRow {
    int level = 0;
    std::string kind;            // "hand", "idleHint"
    std::string message;         // a GameEventType name: "OnGameStart", "OnUserIdle", ...
    int cell = -1;               // "hand": the board cell the lesson points at
    int timeWaitToTrigger = 15;  // "hand": seconds of idle play before the idle hint
    ElementInfo element;         // "newElement": what the popup introduces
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
    // that cell type or not on the first level that has it, a tutorial listed twice.
    using LevelLoader = std::function<std::optional<LevelResource>(int)>;
    static std::vector<std::string> Check(const std::string& text, int levelCount, const LevelLoader& load);
    // A message type by its name; false when the name is not one.
    static bool MessageByName(const std::string& name, GameEventType& out);
};
