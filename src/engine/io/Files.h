// File access for the game: whole-file reads, atomic replacement, durability. Saves and preferences
// must survive a crash mid-write, so nothing in the game writes a file in place.
//
// Calls that can fail take an optional `error` that receives a one-line reason including the
// operating system's text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
  public:
    // The whole file as bytes; nullopt when it is missing, not a regular file or unreadable.
    static std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);

    // Writes `bytes` to TempPathFor(path), flushes (and fsyncs when asked), then renames it over
    // `path`; with `fsync` the folder is synced too so the rename itself is durable. On failure the
    // temporary file is removed and the previous `path` is left as it was. One writer per path at a
    // time: concurrent writers would share the temporary name.
    static bool WriteAtomic(const std::string& path, std::string_view bytes, bool fsync,
                            std::string* error = nullptr);
    // "<path>.tmp", beside the target so the rename never crosses file systems.
    static std::string TempPathFor(const std::string& path) { return path + ".tmp"; }

    static bool Fsync(const std::string& path, std::string* error = nullptr);
    // File systems that cannot sync a folder (EINVAL) count as success.
    static bool FsyncDir(const std::string& dir, std::string* error = nullptr);

    static bool Exists(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static bool IsFile(const std::string& path);  // a regular file (symlinks followed)
    // Removes a file or an empty folder. True when nothing is left at `path`, including when there
    // was nothing to begin with.
    static bool Remove(const std::string& path, std::string* error = nullptr);
    // Replaces `to` when it is a file.
    static bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr);
    // A second name `to` for the file `from` (a hard link); fails when `to` exists or the file
    // system has no links.
    static bool Link(const std::string& from, const std::string& to, std::string* error = nullptr);
    // What tells this file from any other on its file system, as text: its inode and, where the
    // file system keeps it, its creation time (an inode number can come back for a later file). A
    // rename, a second name or writing in place keep it; replacing the file through WriteAtomic
    // gives a new one. nullopt when there is no file.
    static std::optional<std::string> FileId(const std::string& path);
    // True when `dir` is a folder afterwards.
    static bool CreateDirectories(const std::string& dir, std::string* error = nullptr);
    // Entry names (not paths) in byte order; empty when `dir` is not a readable folder.
    static std::vector<std::string> ListDir(const std::string& dir);
    // The folder holding `path` ("." when it names none).
    static std::string ParentOf(const std::string& path);

    // Tests only: makes the next WriteAtomic fail at `step` as the operating system would, after
    // every earlier step succeeded (for failures no real obstacle can produce when running as root,
    // such as a rename refused while the previous file is in place). One-shot; kNone clears it.
    enum class FaultStep { kNone, kSync, kClose, kRename };
    static void InjectFaultForTests(FaultStep step);
    // Tests only: called before every step that changes what is on disk (create, write, sync,
    // close, rename, link, remove), with the step's name and path, so a test can stop the process
    // at each one as a crash would. Null removes it.
    using StepHook = void (*)(const char* step, const std::string& path);
    static void SetStepHookForTests(StepHook hook);
};

}  // namespace engine
