// The tutorial assets, authored as one table in "Json/Tutorials" (docs/content.md): one row per
// tutorial with its level (the tutorial's id), its kind, the bus message it waits for and what it
// shows. Rows that cannot be read are left out with a warning, so a bad row costs its lesson only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/GameEvent.h"

struct TutorialRow {
    int level = 0;
    std::string kind;            // "hand", "idleHint"
    std::string message;         // a GameEventType name: "OnGameStart", "OnUserIdle", ...
    int cell = -1;               // "hand": the board cell the lesson points at
    int timeWaitToTrigger = 15;  // "hand": seconds of idle play before the idle hint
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
    // A message type by its name; false when the name is not one.
    static bool MessageByName(const std::string& name, GameEventType& out);
};
