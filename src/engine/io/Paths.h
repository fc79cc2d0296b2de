// Where the game keeps its files: the per-user data folder (saves, preferences) and the packaged
// content folder (levels, configuration).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Paths {
  public:
    // The folder set with SetPersistentDataPath (--data-dir), else $XDG_DATA_HOME/hexstack (when that
    // is an absolute path), else $HOME/.local/share/hexstack. Created when missing, each time it is
    // asked for, so a folder removed underneath the game comes back; a failure is logged once per
    // folder and the path is returned anyway (the writes that follow report their own errors).
    static std::string PersistentDataPath();
    // An empty folder returns to the default.
    static void SetPersistentDataPath(std::string dir);
    // The default above, without creating anything.
    static std::string DefaultPersistentDataPath();

    // The packaged content folder: the one set with SetContentPath (--content), else the folder the
    // build packaged (HEXSTACK_CONTENT_DIR). An empty folder returns to the default.
    static std::string ContentPath();
    static void SetContentPath(std::string dir);

    // Joins with one '/'. An absolute `b` stands alone; an empty side yields the other.
    static std::string Combine(std::string_view a, std::string_view b);
};

}  // namespace engine
