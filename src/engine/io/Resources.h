// Packaged content by resource path: "Json/GameConfig" is <content>/Json/GameConfig.json. Paths use
// '/' and no extension, so the game names content the same way on every platform.
//
// Nothing is cached: the files are small and tests swap the content folder freely.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources {
  public:
    // The text of the resource: tries "<path>.json", then "<path>.txt", then the exact name. A path
    // that would leave the content folder (absolute, a ".." step, a backslash) gives nullopt and a
    // warning; a missing resource gives nullopt quietly (callers decide whether that is an error).
    static std::optional<std::string> LoadText(std::string_view resourcePath);
    static bool Exists(std::string_view resourcePath);
    // The file on disk that LoadText would read, if any.
    static std::optional<std::string> Locate(std::string_view resourcePath);
    // Resource paths (extension dropped, duplicates merged) of the files in `folder`, sorted; with
    // `recursive`, files in its subfolders too. Hidden files are skipped. "" is the content root.
    static std::vector<std::string> List(std::string_view folder, bool recursive = false);
};

}  // namespace engine
