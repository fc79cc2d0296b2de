/*
 * Keeps the preferences in one map, fills it from a JSON file on first use and writes the whole
 * map back when something changes. Getters and setters lock the state and then call Loaded(),
 * which reads the file if that has not happened yet; Loaded, Load and Write take no lock
 * themselves and need the caller to hold it. A failed write leaves the new value in memory and
 * sets the dirty flag, and a later setter, delete, Save or Flush tries again. A file that cannot
 * be read or parsed is renamed aside and the map starts empty.
 */
#include "engine/io/Prefs.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/time/Clock.h"

namespace engine {

namespace {

using Value = std::variant<int, float, std::string>;
using Json = nlohmann::json;

struct PrefsState {
    // Held through each public call, file access included. It is not recursive, so code that runs
    // under it must not call back into Prefs.
    std::mutex mutex;
    bool loaded = false;
    bool dirty = false;  // memory differs from the file because a write failed
    // Fixed when loading, so a change of the data folder does not redirect writes until Reload or
    // ResetForTests.
    std::string file;
    // The transparent std::less<> lets find() take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
};

PrefsState& State() {
    static PrefsState s;
    return s;
}

// Non-finite floats have no JSON number, so they are stored as their bit pattern in hex.
Json FloatToJson(float f) {
    if (std::isfinite(f)) return Json(static_cast<double>(f));  // exact; the writer keeps every digit
    char buf[16];
    // Ten characters and the terminator fit the buffer; positive infinity becomes "0x7f800000".
    std::snprintf(buf, sizeof buf, "0x%08x", static_cast<unsigned>(std::bit_cast<uint32_t>(f)));
    return Json(buf);
}

std::optional<float> FloatFromJson(const Json& j) {
    if (j.is_number()) {
        double d = j.get<double>();
        // Checked while still a double, because narrowing an out-of-range value to float is
        // undefined; 1e39 stops here.
        if (std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
        return static_cast<float>(d);
    }
    if (!j.is_string()) return std::nullopt;
    const std::string& s = j.get_ref<const std::string&>();
    unsigned bits = 0;
    int used = 0;
    // %n stores the number of characters consumed and does not count in the result of sscanf.
    // "0x7f80zzzz" has the right length but stops after 6, so it is refused.
    if (s.size() != 10 || std::sscanf(s.c_str(), "0x%8x%n", &bits, &used) != 1 || used != 10)
        return std::nullopt;
    float f = std::bit_cast<float>(static_cast<uint32_t>(bits));
    if (std::isfinite(f)) return std::nullopt;  // finite values are always written as numbers
    return f;
}

std::string Serialize(const PrefsState& s) {
    Json ints = Json::object(), floats = Json::object(), strings = Json::object();
    for (const auto& [key, value] : s.values) {
        if (const int* i = std::get_if<int>(&value))
            ints[key] = *i;
        else if (const float* f = std::get_if<float>(&value))
            floats[key] = FloatToJson(*f);
        else
            strings[key] = std::get<std::string>(value);
    }
    Json root = {{"float", floats}, {"int", ints}, {"string", strings}};
    // With the default error handler, dump would throw on a string that is not valid UTF-8.
    return root.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Fills `out` from the file text; false (with a reason) when the text is not a file we would write.
bool Parse(const std::string& text, std::map<std::string, Value, std::less<>>& out, std::string& reason) {
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded()) return reason = "not valid JSON", false;
    if (!root.is_object()) return reason = "not a JSON object", false;
    for (const char* section : {"int", "float", "string"}) {
        auto it = root.find(section);
        // A missing section counts as empty. Other top-level members are ignored, and the next
        // write drops them.
        if (it == root.end()) continue;
        if (!it->is_object()) return reason = std::string("\"") + section + "\" is not an object", false;
        for (const auto& [key, j] : it->items()) {
            std::optional<Value> v;
            if (section[0] == 'i') {
                // Unsigned first: a huge unsigned read as int64 would wrap into range.
                constexpr int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
                if (j.is_number_unsigned()) {
                    uint64_t u = j.get<uint64_t>();
                    // 2147483647 is accepted; 2147483648 leaves v empty, which fails the whole
                    // file below.
                    if (u <= static_cast<uint64_t>(hi)) v = static_cast<int>(u);
                } else if (j.is_number_integer() && j.get<int64_t>() >= lo && j.get<int64_t>() <= hi) {
                    v = static_cast<int>(j.get<int64_t>());
                }
            } else if (section[0] == 'f') {
                if (auto f = FloatFromJson(j)) v = *f;
            } else if (j.is_string()) {
                v = j.get<std::string>();
            }
            if (!v) return reason = std::string("bad ") + section + " value for key \"" + key + "\"", false;
            // The three sections share one map, so this catches a key listed under two types. A
            // name repeated within one JSON object has already been merged by the parser.
            if (!out.emplace(key, std::move(*v)).second)
                return reason = "key \"" + key + "\" appears twice", false;
        }
    }
    return true;
}

// Moves a damaged file aside so it can be looked at later and never blocks a fresh start.
std::string KeepBadCopy(const std::string& file) {
    DateTime now = Clock::LocalNow();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d%02d%02d%02d", now.Year(), now.Month(), now.Day(),
                  now.Hour(), now.Minute(), now.Second());
    std::string bad = file + ".bad-" + stamp;
    // The stamp counts whole seconds, so another bad file within the same second gets "-2", then
    // "-3".
    for (int n = 2; Files::Exists(bad); ++n) bad = file + ".bad-" + stamp + "-" + std::to_string(n);
    std::string error;
    if (!Files::Rename(file, bad, &error)) return "could not be kept (" + error + ")";
    return "kept as '" + bad + "'";
}

void Load(PrefsState& s) {
    s.values.clear();
    s.dirty = false;
    // Set whatever the outcome, so a missing or damaged file is not examined again on each call.
    s.loaded = true;
    // This takes the Paths mutex while the Prefs mutex is held, so the lock order is Prefs first,
    // then Paths.
    s.file = Paths::Combine(Paths::PersistentDataPath(), Prefs::FileName);
    if (!Files::Exists(s.file)) return;
    std::string error;
    std::optional<std::string> text = Files::ReadAll(s.file, &error);
    std::string reason;
    if (text && Parse(*text, s.values, reason)) return;
    // Parse may have stored some entries before it met the bad one.
    s.values.clear();
    if (!text) reason = "unreadable: " + error;
    // The rename happens while this message is built. Without the call, the damaged file would
    // stay in place and the next write would replace it.
    Log::Warning("prefs: '" + s.file + "' " + reason + "; " + KeepBadCopy(s.file) + "; starting empty");
}

PrefsState& Loaded() {
    PrefsState& s = State();
    if (!s.loaded) Load(s);
    return s;
}

// The map is not rolled back on failure; memory stays ahead of the file until a later Write
// succeeds.
bool Write(PrefsState& s, bool fsync) {
    std::string error;
    if (Files::WriteAtomic(s.file, Serialize(s), fsync, &error)) {
        s.dirty = false;
        return true;
    }
    s.dirty = true;
    Log::Error("prefs: cannot save: " + error);
    return false;
}

bool SameValue(const Value& a, const Value& b) {
    // The type is part of the value, so int 1 and float 1.0 under one key count as a change.
    if (a.index() != b.index()) return false;
    // Bit comparison so that -0 replaces 0 and a NaN compares equal to itself.
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

void Set(std::string_view key, Value value) {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Loaded();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // An unchanged value skips the disk, unless an earlier write failed; then even a repeated
        // value serves as a retry.
        if (SameValue(it->second, value) && !s.dirty) return;
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    Write(s, false);
}

template <typename T>
T Get(std::string_view key, T defaultValue) {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    const T* v = std::get_if<T>(&it->second);
    // The value is copied out while the lock is held, so later changes cannot affect what the
    // caller received.
    return v ? *v : defaultValue;
}

}  // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) {
    return Get<int>(key, defaultValue);
}
void Prefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}
float Prefs::GetFloat(std::string_view key, float defaultValue) {
    return Get<float>(key, defaultValue);
}
void Prefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
void Prefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool Prefs::HasKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Loaded() returns the same object as s, so both iterators belong to one map.
    return Loaded().values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    auto it = Loaded().values.find(key);
    // Deleting an absent key still writes when dirty, to bring the file up to date with earlier
    // changes.
    if (it == s.values.end() && !s.dirty) return;
    if (it != s.values.end()) s.values.erase(it);
    Write(s, false);
}

void Prefs::DeleteAll() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (Loaded().values.empty() && !s.dirty) return;
    s.values.clear();
    Write(s, false);
}

bool Prefs::Save() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return !Loaded().dirty || Write(s, false);
}

bool Prefs::Flush() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Never read: nothing of ours to make durable.
    if (!s.loaded) return true;
    // Unsaved changes need a full synced rewrite. Otherwise the file already has the content and
    // only the syncs below are left to do.
    if (s.dirty) return Write(s, true);
    // Nothing stored yet means nothing to make durable.
    if (!Files::Exists(s.file)) return true;
    std::string error;
    // On POSIX systems a new or renamed directory entry is durable only once the folder itself has
    // been synced, hence the second call.
    if (Files::Fsync(s.file, &error) && Files::FsyncDir(Files::ParentOf(s.file), &error)) return true;
    Log::Error("prefs: cannot flush: " + error);
    return false;
}

void Prefs::Reload() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Load clears the map and the dirty flag first, so changes that never reached the file are
    // lost.
    Load(s);
}

void Prefs::ResetForTests() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.values.clear();
    s.dirty = false;
    s.loaded = false;
    s.file.clear();
}

std::string Prefs::FilePath() {
    PrefsState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return Loaded().file;
}

}  // namespace engine
