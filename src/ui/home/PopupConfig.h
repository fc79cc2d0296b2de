// The levels at which the home screen's features open, from "Json/PopupConfig": f_daily (the daily
// reward) and f_weektask (the weekly quests). On the opening level itself the home screen opens the
// feature by itself.
#pragma once

#include <climits>
#include <string>
#include <vector>

struct PopupConfig {
    static constexpr const char* ResourcePath = "Json/PopupConfig";
    // A feature whose level is missing or unreadable stays closed rather than opening from level 0.
    static constexpr int Never = INT_MAX;

    int f_daily = Never;
    int f_weektask = Never;

    // Loads the packaged text; problems are logged.
    static PopupConfig Load();
    // The same reader on a given text; `warnings` collects what was wrong.
    static PopupConfig Parse(const std::string& text, std::vector<std::string>* warnings = nullptr);

    bool operator==(const PopupConfig&) const = default;
};
