/*
 * Tests the content and data folders with direct file system calls and turns the first problem
 * into a one-line message. CheckFolders picks a path from the options or the default and passes it
 * to the matching check; both checks report through Fail, which builds the sentence and returns
 * false. A missing data folder may be created along the way.
 */
#include "app/SetUpCheck.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/io/Files.h"
#include "engine/io/Paths.h"

namespace hexstack::app {

namespace {

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Returning false lets a check use return Fail(...) as its whole failure path; a null error just
// drops the message.
bool Fail(std::string* error, const std::string& what, const std::string& dir, const std::string& why) {
    if (error) *error = "the " + what + " folder '" + dir + "' " + why;
    return false;
}

}  // namespace

bool CheckContentFolder(const std::string& dir, std::string* error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0)
        return Fail(error, "content", dir,
                    errno == ENOENT ? "does not exist" : "cannot be read: " + ErrnoText(errno));
    if (!S_ISDIR(st.st_mode)) return Fail(error, "content", dir, "is not a folder");
    DIR* d = ::opendir(dir.c_str());
    if (!d) return Fail(error, "content", dir, "cannot be read: " + ErrnoText(errno));
    bool empty = true;
    // readdir normally lists "." and ".." even for an empty folder, so they do not count; one
    // other entry settles the answer.
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(d);
    if (empty) return Fail(error, "content", dir, "is empty");
    return true;
}

bool CheckDataFolder(const std::string& dir, bool create, std::string* error) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT) return Fail(error, "data", dir, "cannot be used: " + ErrnoText(errno));
        // A caller that just reads accepts a missing folder, and none is created for it.
        if (!create) return true;
        std::string why;
        if (!engine::Files::CreateDirectories(dir, &why))
            return Fail(error, "data", dir, "cannot be created: " + why);
        return true;
    }
    if (!S_ISDIR(st.st_mode)) return Fail(error, "data", dir, "is not a folder");
    // Making a file in a folder takes both write and search permission, so both are asked for.
    if (create && ::access(dir.c_str(), W_OK | X_OK) != 0)
        return Fail(error, "data", dir, "cannot be written: " + ErrnoText(errno));
    return true;
}

bool CheckFolders(const Options& options, bool content, DataFolderUse data, std::ostream& err) {
    std::string error;
    // Content goes first, so a bad content folder ends the check before the data folder could be
    // created.
    if (content) {
        std::string dir = options.contentDir.empty() ? engine::Paths::ContentPath() : options.contentDir;
        if (!CheckContentFolder(dir, &error)) {
            err << "hexstack: " << error << "\n";
            return false;
        }
    }
    if (data != DataFolderUse::kNone) {
        std::string dir =
            options.dataDir.empty() ? engine::Paths::DefaultPersistentDataPath() : options.dataDir;
        if (!CheckDataFolder(dir, data == DataFolderUse::kWrite, &error)) {
            err << "hexstack: " << error << "\n";
            return false;
        }
    }
    return true;
}

}  // namespace hexstack::app
