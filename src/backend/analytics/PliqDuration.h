// Persisted stopwatches by key: each key counts whole seconds of foreground time on the client's
// seconds counter (PliqService::TimeCount), keeps its total while the app is in the background and,
// when the table is saved, across restarts (a JSON object {key: seconds} in the preferences under
// `keyData`, written when the app goes to the background or quits, never on each Start or End).
//
// In SingleKey mode starting a key clears every other one; in MultipleKey mode keys run side by
// side. The members the game uses are in DurationTables.h, PliqSessionTime.h and PliqTotalTimePlay.h.
#pragma once

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "engine/io/Prefs.h"

namespace backend {

enum class PliqDurationMode { MultipleKey = 1, SingleKey = 2 };

// The client's seconds counter; 0 while there is no client.
int PliqDurationNow();

template <class T>
class PliqDuration {
  public:
    PliqDuration(std::string keyData, PliqDurationMode mode, bool hasSave)
        : mode(mode), keyData(std::move(keyData)), hasSave(hasSave) {}
    virtual ~PliqDuration() = default;

    virtual void OnLoadGame() { LoadDataFromCache(); }

    virtual void LoadDataFromCache() {
        if (!hasSave) return;
        std::string text = engine::Prefs::GetString(keyData);
        if (text.empty()) return;
        try {
            auto saved = nlohmann::ordered_json::parse(text);
            if (!saved.is_object()) throw std::runtime_error("the saved table is not a JSON object");
            std::map<T, float> loaded;
            std::vector<T> order;
            for (auto it = saved.begin(); it != saved.end(); ++it) {
                if (!it.value().is_number()) throw std::runtime_error("'" + it.key() + "' is not a number");
                T key = KeyFrom(it.key());
                if (!loaded.count(key)) order.push_back(key);
                loaded[key] = it.value().template get<float>();
            }
            duration = std::move(loaded);
            keys = std::move(order);
            dictStartTime.clear();
            InitStartTime();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("PliqDuration From Cache: ") + e.what());
        }
    }

    // Every known key runs from now.
    virtual void InitStartTime() {
        float now = static_cast<float>(PliqDurationNow());
        for (const T& key : keys) dictStartTime[key] = now;
    }

    virtual bool Exist(const T& key) const { return std::find(keys.begin(), keys.end(), key) != keys.end(); }

    virtual void ClearAll() {
        duration.clear();
        keys.clear();
        dictStartTime.clear();
    }

    virtual void Start(const T& key) {
        if (mode == PliqDurationMode::SingleKey) {
            lastKey = key;
            ClearAll();
        }
        duration[key] = 0;
        if (!Exist(key)) keys.push_back(key);
        dictStartTime[key] = static_cast<float>(PliqDurationNow());
    }

    // Seconds of `key`, halves rounded to the even neighbour; 0 for an unknown key.
    virtual int End(const T& key) {
        int seconds = GetDuration(key);
        RemoveKey(key);
        return seconds;
    }

    virtual int GetDuration(const T& key) {
        try {
            auto d = duration.find(key);
            if (d == duration.end()) return 0;
            auto started = dictStartTime.find(key);
            float running = started == dictStartTime.end()
                                ? 0.0f
                                : static_cast<float>(PliqDurationNow()) - started->second;
            return static_cast<int>(std::rint(running + d->second));
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("PliqDuration: ") + e.what());
            return 0;
        }
    }

    virtual int GetLastDuration() {
        if (!lastKey) return 0;
        return End(*lastKey);
    }

    virtual void RemoveKey(const T& key) {
        keys.erase(std::remove(keys.begin(), keys.end(), key), keys.end());
        duration.erase(key);
        dictStartTime.erase(key);
    }

    virtual void SaveData() {
        if (!hasSave) return;
        try {
            nlohmann::ordered_json saved = nlohmann::ordered_json::object();
            for (const T& key : keys) {
                auto d = duration.find(key);
                if (d != duration.end()) saved[KeyText(key)] = d->second;
            }
            engine::Prefs::SetString(keyData, saved.dump());
        } catch (const std::exception&) {
            // A table that cannot be written keeps its memory; the next save tries again.
        }
    }

    // `key` restarts from `seconds`, running from now.
    virtual void Set(const T& key, float seconds) {
        duration[key] = seconds;
        dictStartTime[key] = static_cast<float>(PliqDurationNow());
    }

    // Every key frozen at its current total, then saved.
    virtual void SaveAllData() {
        std::vector<T> running = keys;
        for (const T& key : running) Set(key, static_cast<float>(GetDuration(key)));
        dictStartTime.clear();
        SaveData();
    }

    virtual void OnAppPause(bool pause) {
        if (pause)
            SaveAllData();
        else
            InitStartTime();
    }
    virtual void OnAppQuit() { SaveAllData(); }

    void InitStartTime(const T& key) { dictStartTime[key] = static_cast<float>(PliqDurationNow()); }
    std::optional<T> GetLastKey() const { return lastKey; }

    // Forgets everything in memory (a new client: as a new process would start).
    void ResetMemory() {
        ClearAll();
        lastKey.reset();
    }

    std::map<T, float> duration;
    std::vector<T> keys;
    std::map<T, float> dictStartTime;
    PliqDurationMode mode = PliqDurationMode::MultipleKey;
    std::string keyData;
    std::optional<T> lastKey;
    bool hasSave = false;

  protected:
    static std::string KeyText(const T& key) {
        if constexpr (std::is_same_v<T, std::string>)
            return key;
        else
            return std::to_string(key);
    }
    static T KeyFrom(const std::string& text) {
        if constexpr (std::is_same_v<T, std::string>)
            return text;
        else
            return static_cast<T>(std::stoll(text));
    }
};

}  // namespace backend
