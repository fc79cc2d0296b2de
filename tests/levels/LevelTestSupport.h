// Temporary content folders for the level tests: a fresh folder per test, the packaged content path
// restored afterwards, and a copy-and-overlay helper for the broken-level fixtures.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/Paths.h"

namespace level_tests {

namespace fs = std::filesystem;

inline const std::string kFixtures = HEXSTACK_FIXTURES_DIR;
inline const std::string kContent = std::string(HEXSTACK_SOURCE_DIR) + "/content";

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Deletes itself with everything in it.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "hexstack-levels-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const fs::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    fs::path path_;
};

// Points engine::Resources at `dir` for the guard's lifetime.
class ContentPathGuard {
  public:
    explicit ContentPathGuard(const std::string& dir) { engine::Paths::SetContentPath(dir); }
    ~ContentPathGuard() { engine::Paths::SetContentPath(""); }
    ContentPathGuard(const ContentPathGuard&) = delete;
    ContentPathGuard& operator=(const ContentPathGuard&) = delete;
};

// Copies `from` into `to`, replacing files that exist.
inline void CopyTree(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace level_tests
