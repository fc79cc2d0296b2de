/*
 * Maps resource paths to files under the content folder, reads them as text and lists them. Locate
 * and List both pass the caller's path through CheckSafe before joining it to the content folder,
 * and LoadText and Exists go through Locate, so one set of path rules covers all four.
 */
#include "engine/io/Resources.h"

#include <algorithm>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"

namespace engine {

namespace {

// Resource paths are relative and stay inside the content folder. Empty segments ("a//b") and "." are
// harmless, so only the ways out are refused.
bool IsSafe(std::string_view path) {
    if (!path.empty() && path.front() == '/') return false;
    // An embedded NUL would cut the path short in a C call that takes it.
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        // Whole segments are compared, so "a/.." is refused while "a..b" passes. After the last
        // segment start becomes size() + 1, which ends the loop.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

bool CheckSafe(std::string_view path) {
    if (IsSafe(path)) return true;
    Log::Warning("resources: refused path '" + std::string(path) + "' (it leaves the content folder)");
    return false;
}

std::string StripExtension(const std::string& name) {
    std::size_t dot = name.find_last_of('.');
    // "a.b.json" becomes "a.b"; a name whose only dot comes first is kept whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

void Collect(const std::string& dir, const std::string& prefix, bool recursive,
             std::vector<std::string>& out) {
    for (const std::string& name : Files::ListDir(dir)) {
        if (name.empty() || name.front() == '.') continue;
        std::string full = Paths::Combine(dir, name);
        if (Files::IsDirectory(full)) {
            // dir follows the disk while prefix builds the resource path: "Json/", then
            // "Json/Levels/", then "Json/Levels/L1" for L1.json.
            if (recursive) Collect(full, prefix + name + "/", recursive, out);
        } else if (Files::IsFile(full)) {
            out.push_back(prefix + StripExtension(name));
        }
    }
}

}  // namespace

std::optional<std::string> Resources::Locate(std::string_view resourcePath) {
    // The empty path passes CheckSafe because List uses it for the content root, so it is turned
    // away separately here.
    if (resourcePath.empty() || !CheckSafe(resourcePath)) return std::nullopt;
    const std::string base = Paths::Combine(Paths::ContentPath(), resourcePath);
    // The order decides which file wins when "a.json" and "a.txt" both exist.
    for (const char* ext : {".json", ".txt", ""}) {
        std::string candidate = base + ext;
        if (Files::IsFile(candidate)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view resourcePath) {
    std::optional<std::string> file = Locate(resourcePath);
    if (!file) return std::nullopt;
    std::string error;
    std::optional<std::string> text = Files::ReadAll(*file, &error);
    if (!text) Log::Warning("resources: " + error);
    return text;
}

bool Resources::Exists(std::string_view resourcePath) {
    return Locate(resourcePath).has_value();
}

std::vector<std::string> Resources::List(std::string_view folder, bool recursive) {
    if (!CheckSafe(folder)) return {};
    std::string prefix(folder);
    while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
    std::vector<std::string> out;
    // An empty prefix gets no slash; "/a" would be refused if passed on to LoadText.
    Collect(Paths::Combine(Paths::ContentPath(), prefix), prefix.empty() ? "" : prefix + "/", recursive, out);
    std::sort(out.begin(), out.end());
    // unique removes only neighbouring duplicates, so the sort must come first.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace engine
