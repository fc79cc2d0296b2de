/*
 * Works out the two root folders the game uses and joins path pieces as plain text. Overrides live
 * in one mutex-guarded state object, and the getters compute their answer on each call, so a new
 * override takes effect at the next call. Only asking for the persistent folder touches the disk.
 */
#include "engine/io/Paths.h"

#include <cstdlib>
#include <mutex>
#include <set>

#include "engine/io/Files.h"
#include "engine/io/Log.h"

#ifndef HEXSTACK_CONTENT_DIR
#define HEXSTACK_CONTENT_DIR "content"
#endif

namespace engine {

namespace {

struct PathState {
    std::mutex mutex;
    std::string dataDir;     // empty: the default
    std::string contentDir;  // empty: the packaged folder
    std::set<std::string> failedToCreate;
};

PathState& State() {
    static PathState s;
    return s;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    // An unset variable and an empty one look the same to callers.
    return v ? std::string(v) : std::string();
}

}  // namespace

std::string Paths::DefaultPersistentDataPath() {
    // The XDG rules say a relative value is to be ignored.
    std::string xdg = Env("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') return Combine(xdg, "hexstack");
    std::string home = Env("HOME");
    if (!home.empty()) return Combine(home, ".local/share/hexstack");
    return "hexstack-data";  // no home at all (a bare service account): the working folder
}

std::string Paths::PersistentDataPath() {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    // DefaultPersistentDataPath takes no lock, so it can run here with the non-recursive mutex
    // held.
    std::string dir = s.dataDir.empty() ? DefaultPersistentDataPath() : s.dataDir;
    std::string error;
    // The insert runs only after a failure, and its second is true only for a folder not yet in
    // the set.
    if (!Files::CreateDirectories(dir, &error) && s.failedToCreate.insert(dir).second)
        Log::Error("persistent data folder unavailable: " + error);
    return dir;
}

void Paths::SetPersistentDataPath(std::string dir) {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.dataDir = std::move(dir);
}

std::string Paths::ContentPath() {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.contentDir.empty() ? std::string(HEXSTACK_CONTENT_DIR) : s.contentDir;
}

void Paths::SetContentPath(std::string dir) {
    PathState& s = State();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.contentDir = std::move(dir);
}

std::string Paths::Combine(std::string_view a, std::string_view b) {
    // For example, "a" and "/b" give "/b", while "a" or "a/" with "b" gives "a/b".
    if (a.empty() || (!b.empty() && b.front() == '/')) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string out(a);
    if (out.back() != '/') out += '/';
    out += b;
    return out;
}

}  // namespace engine
