/*
 * Wraps POSIX and std::filesystem calls so that failures come back as a false or empty result plus
 * one line of text. Small helpers retry calls that a signal interrupted, and an owning descriptor
 * class closes on every return path. WriteAtomic runs create, write, optional sync, close, rename,
 * then optional folder sync, so a reader of the target sees the old content or the new, not a
 * mixture. The armed fault and the step hook are process-wide variables without a lock, shared by
 * the calls that consult them.
 */
#include "engine/io/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace engine {

namespace {

// Thread-safe, unlike strerror.
std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// Returns false in every case so callers can write `return Fail(...)`. The error number comes in
// as a value because later calls may overwrite errno.
bool Fail(std::string* error, const std::string& what, const std::string& path, int err) {
    if (error) *error = what + " '" + path + "': " + ErrnoText(err);
    return false;
}

// Owns one descriptor; a negative value means there is none. Copying is disabled because two
// owners would close the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // Closing can report a deferred write error (NFS, quota), so the writer checks it.
    int Close() {
        int rc = ::close(fd_);
        // Forget the number even when close reports an error: the destructor must not close it
        // again, since another thread may already have been given the same number.
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// O_CLOEXEC keeps the descriptor from leaking into programs this process executes. The mode
// matters only with O_CREAT.
int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do fd = ::open(path, flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// One write may accept only part of the data: if 4 of 10 bytes are taken, the view shrinks to the
// last 6 and the loop goes on. Empty input succeeds without a call. On false, errno still holds
// the reason.
bool WriteFully(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool SyncFd(int fd) {
    int rc;
    do rc = ::fsync(fd);
    while (rc < 0 && errno == EINTR);
    return rc == 0;
}

}  // namespace

std::optional<std::string> Files::ReadAll(const std::string& path, std::string* error) {
    // Non-blocking, so a FIFO (or a device) at the path is refused below instead of waiting for a
    // writer for ever; reads from a regular file are not affected by the flag.
    Fd fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
    if (!fd.Valid()) {
        Fail(error, "cannot open", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0) {
        Fail(error, "cannot stat", path, errno);
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(error, "not a regular file", path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        return std::nullopt;
    }
    std::string data;
    // The size is only a hint for the allocation. The loop below reads until end of file, so a
    // file that grows meanwhile, or reports size 0, is still read.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(error, "cannot read", path, errno);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
    }
    return data;
}

namespace {
Files::FaultStep injectedFault = Files::FaultStep::kNone;
Files::StepHook stepHook = nullptr;

void Step(const char* step, const std::string& path) {
    if (stepHook) stepHook(step, path);
}

// True (and the fault used up) when a test asked this step to fail.
bool Injected(Files::FaultStep step) {
    // Tested just before or after the real call it stands for. Setting errno lets the caller's
    // normal error path report the fault like a genuine I/O error.
    if (injectedFault != step) return false;
    injectedFault = Files::FaultStep::kNone;
    errno = EIO;
    return true;
}
}  // namespace

void Files::InjectFaultForTests(FaultStep step) {
    injectedFault = step;
}

void Files::SetStepHookForTests(StepHook hook) {
    stepHook = hook;
}

bool Files::WriteAtomic(const std::string& path, std::string_view bytes, bool fsync, std::string* error) {
    const std::string tmp = TempPathFor(path);
    Step("create", tmp);
    // O_TRUNC discards what a crashed earlier run left in the temporary file; without it, old
    // bytes could remain after shorter new content.
    Fd fd(OpenRetrying(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644));
    // The temporary file is ours only once opened; if opening failed, whatever is at that path
    // (a folder, another process's file) is not touched.
    if (!fd.Valid()) return Fail(error, "cannot create temporary file", tmp, errno);
    // Common exit for failures after the file was opened: close if still open, delete the
    // temporary file, report. The error number is a parameter because close and unlink can change
    // errno.
    auto abandon = [&](const std::string& what, int err) {
        if (fd.Valid()) fd.Close();
        ::unlink(tmp.c_str());
        return Fail(error, what, tmp, err);
    };
    Step("write", tmp);
    if (!WriteFully(fd.Get(), bytes)) return abandon("cannot write", errno);
    if (fsync) Step("sync", tmp);
    // Sync must come before the rename, or a power cut could leave the new name pointing at data
    // that never reached the disk. Without fsync the condition stops early, so an armed kSync
    // fault is not used up.
    if (fsync && (Injected(FaultStep::kSync) || !SyncFd(fd.Get()))) return abandon("cannot sync", errno);
    Step("close", tmp);
    // The real close runs first even when a fault is armed, so the descriptor is released either
    // way and abandon will not close it again.
    if (fd.Close() != 0 || Injected(FaultStep::kClose)) return abandon("cannot close", errno);
    Step("rename", path);
    // An injected fault skips the real rename, leaving the previous target in place. The message
    // below names both paths, so this branch does its own cleanup instead of calling abandon.
    if (Injected(FaultStep::kRename) || ::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        if (error) *error = "cannot replace '" + path + "' with '" + tmp + "': " + ErrnoText(err);
        return false;
    }
    if (fsync) {
        std::string dirError;
        if (!FsyncDir(ParentOf(path), &dirError)) {
            // The new content is in place but the rename may not survive a power cut.
            if (error) *error = "wrote '" + path + "' but " + dirError;
            return false;
        }
    }
    return true;
}

bool Files::Fsync(const std::string& path, std::string* error) {
    Step("sync", path);
    // Read-only access is enough: fsync flushes the file's data whichever descriptor wrote it.
    Fd fd(OpenRetrying(path.c_str(), O_RDONLY));
    if (!fd.Valid()) return Fail(error, "cannot open for sync", path, errno);
    if (!SyncFd(fd.Get())) return Fail(error, "cannot sync", path, errno);
    return true;
}

bool Files::FsyncDir(const std::string& dir, std::string* error) {
    Step("sync folder", dir);
    Fd fd(OpenRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY));
    if (!fd.Valid()) return Fail(error, "cannot open folder for sync", dir, errno);
    if (!SyncFd(fd.Get()) && errno != EINVAL) return Fail(error, "cannot sync folder", dir, errno);
    return true;
}

bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Files::IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::Remove(const std::string& path, std::string* error) {
    struct stat st {};
    // lstat does not follow links, so a dangling symlink still counts as something to remove.
    if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) return true;  // nothing to remove: no step
    Step("remove", path);
    // ENOENT here means someone else removed it after the check above, which gives the result the
    // caller wanted.
    if (::remove(path.c_str()) == 0 || errno == ENOENT) return true;
    return Fail(error, "cannot remove", path, errno);
}

bool Files::Rename(const std::string& from, const std::string& to, std::string* error) {
    Step("rename", to);
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (error) *error = "cannot rename '" + from + "' to '" + to + "': " + ErrnoText(errno);
    return false;
}

std::optional<std::string> Files::FileId(const std::string& path) {
    struct statx st {};
    // The flags value 0 follows symlinks, so a link and its target give the same id.
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_INO | STATX_BTIME, &st) != 0) return std::nullopt;
    std::string id = std::to_string(st.stx_ino);
    // The mask says which fields were really filled in. Inode 42 created at 1700000000 s and 5 ns
    // gives "42-1700000000.5"; without a creation time it is just "42".
    if (st.stx_mask & STATX_BTIME)
        id += "-" + std::to_string(st.stx_btime.tv_sec) + "." + std::to_string(st.stx_btime.tv_nsec);
    return id;
}

bool Files::Link(const std::string& from, const std::string& to, std::string* error) {
    Step("link", to);
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    if (error) *error = "cannot link '" + to + "' to '" + from + "': " + ErrnoText(errno);
    return false;
}

bool Files::CreateDirectories(const std::string& dir, std::string* error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The state on disk decides, not the error code, so a folder that already existed or was made
    // by another process counts as success. The code only supplies the message.
    if (IsDirectory(dir)) return true;
    if (error) *error = "cannot create folder '" + dir + "': " + (ec ? ec.message() : ErrnoText(ENOTDIR));
    return false;
}

std::vector<std::string> Files::ListDir(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening the folder gives an empty list; one while advancing ends the loop with the
    // names read so far. The iterator's order is unspecified, hence the sort.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// "a/b" gives "a", "b" gives ".", and "/b" gives "/", because cutting at position 0 would leave an
// empty string.
std::string Files::ParentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace engine
