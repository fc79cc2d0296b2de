/*
 * Builds a JSON snapshot of the running world and finds single values in it by a text path. Dump
 * collects timing values, scenes and a flat map of objects keyed by hierarchy path, then calls
 * each registered section. Sections live in one process-wide map without a lock. Lookup is
 * independent of the world and walks whatever document it is given.
 */
#include "engine/io/Inspector.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "engine/core/World.h"
#include "engine/time/Time.h"

namespace engine {

std::map<std::string, Inspector::Section>& Inspector::Sections() {
    // Created on first use, so a section can be registered from another file's static initialiser
    // whatever the initialisation order.
    static std::map<std::string, Section> sections;
    return sections;
}

void Inspector::AddSection(const std::string& name, Section section) {
    Sections()[name] = std::move(section);
}

void Inspector::RemoveSection(const std::string& name) {
    Sections().erase(name);
}

nlohmann::json Inspector::DumpScenes(World& world) {
    nlohmann::json out;
    Scene* active = world.scenes().Active();
    out["active"] = active ? nlohmann::json(active->name()) : nlohmann::json(nullptr);
    nlohmann::json loaded = nlohmann::json::array();
    for (Scene* s : world.scenes().Loaded()) loaded.push_back(s->name());
    out["loaded"] = loaded;
    nlohmann::json persistent = nlohmann::json::array();
    for (Object* r : world.scenes().Persistent().Roots()) persistent.push_back(r->name());
    out["persistent"] = persistent;
    out["loading"] = world.scenes().AnyOperationRunning();
    return out;
}

namespace {

// Writes the object, then its children, into one flat map instead of nesting them, so an object is
// reached by a single key such as "Board/Stack/Hex".
void AddTree(nlohmann::json& out, const Object* o, const std::string& path, const std::string& sceneName) {
    nlohmann::json entry;
    entry["scene"] = sceneName;
    entry["active"] = o->activeInHierarchy();
    entry["activeSelf"] = o->activeSelf();
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : o->Components()) comps.push_back(c->TypeName());
    entry["components"] = comps;
    out[path] = entry;
    // Siblings with one name get "#2", "#3", ... after the first.
    std::map<std::string, int> seen;
    for (const Object* ch : o->Children()) {
        if (ch->IsDestroyed()) continue;
        // The count is per parent and per name: three children called "Hex" become "Hex", "Hex#2"
        // and "Hex#3". Destroyed children are skipped before counting, so they take no number, and
        // numbers can shift between dumps.
        int n = ++seen[ch->name()];
        std::string childPath = path + "/" + ch->name() + (n > 1 ? "#" + std::to_string(n) : "");
        AddTree(out, ch, childPath, sceneName);
    }
}

}  // namespace

nlohmann::json Inspector::DumpObjects(World& world) {
    nlohmann::json out = nlohmann::json::object();
    std::vector<Scene*> scenes = world.scenes().Loaded();
    // The persistent scene goes last, so when root names clash the loaded scenes keep the short
    // path.
    scenes.push_back(&world.scenes().Persistent());
    for (Scene* s : scenes) {
        std::map<std::string, int> seen;
        for (Object* r : s->Roots()) {
            int n = ++seen[r->name()];
            std::string path = r->name() + (n > 1 ? "#" + std::to_string(n) : "");
            // With a root "UI" in both Menu and Game, in that order, the second becomes "Game:UI",
            // and its children inherit the prefix. Without it the second entry would overwrite the
            // first.
            if (out.contains(path)) path = s->name() + ":" + path;  // same root name in two scenes
            AddTree(out, r, path, s->name());
        }
    }
    return out;
}

nlohmann::json Inspector::Dump(World& world) {
    nlohmann::json out;
    out["frame"] = Time::frameCount();
    out["time"] = Time::time();
    out["realtime"] = Time::realtimeSinceStartup();
    out["timeScale"] = Time::timeScale();
    out["scenes"] = DumpScenes(world);
    out["objects"] = DumpObjects(world);
    // Runs last, so a section named like an engine key, for example "objects", replaces that part.
    // A section must not remove itself while it runs, because the loop still stands on its map
    // entry.
    for (auto& [name, section] : Sections()) out[name] = section(world);
    return out;
}

// The result points into `doc`, so it is valid only while the document lives unchanged. An empty
// path returns the whole document. For objects["A/B"].components[0] the steps are objects, A/B,
// components and 0.
const nlohmann::json* Inspector::Lookup(const nlohmann::json& doc, std::string_view path,
                                        std::string* error) {
    const nlohmann::json* cur = &doc;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) -> const nlohmann::json* {
        if (error) *error = why;
        return nullptr;
    };
    // Moves the cursor one level down, or returns false and leaves it alone. The type of the
    // current value decides what digits mean: a key in an object, an index in an array. A quoted
    // key is never taken as an index.
    auto step = [&](const std::string& key, bool bracketedString) -> bool {
        if (cur->is_object()) {
            auto it = cur->find(key);
            if (it == cur->end()) return false;
            cur = &*it;
            return true;
        }
        if (cur->is_array() && !bracketedString && !key.empty() &&
            std::all_of(key.begin(), key.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            std::size_t idx = std::stoul(key);
            if (idx >= cur->size()) return false;
            cur = &(*cur)[idx];
            return true;
        }
        return false;
    };
    std::string walked;
    while (i < path.size()) {
        std::string key;
        bool bracketedString = false;
        if (path[i] == '[') {
            std::size_t close = path.find(']', i);
            if (close == std::string_view::npos) return fail("unclosed '[' in path");
            std::string_view inner = path.substr(i + 1, close - i - 1);
            if (inner.size() >= 2 && inner.front() == '"' && inner.back() == '"') {
                key = std::string(inner.substr(1, inner.size() - 2));
                bracketedString = true;
            } else {
                key = std::string(inner);
            }
            i = close + 1;
        } else {
            std::size_t end = path.find_first_of(".[", i);
            if (end == std::string_view::npos) end = path.size();
            key = std::string(path.substr(i, end - i));
            i = end;
        }
        // Takes one separator at most, so "a..b" leaves the second dot to produce an empty key,
        // which is refused below. An empty key is accepted only when quoted, as [""].
        if (i < path.size() && path[i] == '.') ++i;
        if (key.empty() && !bracketedString) return fail("empty step in path");
        if (!step(key, bracketedString))
            return fail("'" + key + "' not found" + (walked.empty() ? "" : " under '" + walked + "'"));
        // Kept only for the error text, to show how far the path could be followed.
        walked += walked.empty() ? key : "." + key;
    }
    return cur;
}

}  // namespace engine
