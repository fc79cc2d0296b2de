// Temporary content folders for the level tests: a fresh folder per test, the packaged content path
// restored afterwards, and a copy-and-overlay helper for the broken-level fixtures.
#pragma once

#include <gtest/gtest.h>

#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/io/Paths.h"

namespace level_tests {

namespace fs = std::filesystem;

inline const std::string kFixtures = HEXSTACK_FIXTURES_DIR;
inline const std::string kContent = std::string(HEXSTACK_SOURCE_DIR) + "/content";

using testing_support::ReadFile;
using testing_support::WriteFile;

using TempDir = testing_support::TempDir;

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
