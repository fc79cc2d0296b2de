// Small helpers many parts of the game share: the level number, post-game mode, time texts, a
// shuffle through the game's random source, and logging.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/Log.h"
#include "engine/time/DateTime.h"

class Helper {
  public:
    // The stored level index + 1; 0 when no player store exists.
    static int GetCurrentLevel();
    static std::string GetCurrentLevelWithString();
    // The stored LevelIndex is 50 or more.
    static bool IsPostGame();

    // For each position i, draws j in [i, count) and swaps i and j.
    template <typename T>
    static void Shuffle(std::vector<T>& list) {
        int count = static_cast<int>(list.size());
        for (int i = 0; i < count; ++i) {
            int j = engine::Random::Range(i, count);
            std::swap(list[static_cast<std::size_t>(i)], list[static_cast<std::size_t>(j)]);
        }
    }

    // "MM:SS" from the span's minutes and seconds components (hours are dropped).
    static std::string ToMMSS(engine::TimeSpan span);
    // " HH:MM:SS", with a leading space.
    static std::string ToHHMMSS(engine::TimeSpan span);
    // Total minutes (truncated) and the seconds component: 1 h 5 min 7 s gives "65:07".
    static std::string ConvertTimeToMMSS(engine::TimeSpan span);

    static void Log(const std::string& message) { engine::Log::Info(message); }
    static void LogWarning(const std::string& message) { engine::Log::Warning(message); }
    static void LogError(const std::string& message) { engine::Log::Error(message); }
};
