// Files for tests: a fresh folder per test (removed with everything in it afterwards) and whole-file
// reads and writes.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

// Makes a uniquely named folder under the system's temporary directory and deletes the whole tree
// when the object is destroyed; copying is disabled so that a single object owns that deletion.
// The free functions below read and write whole files in binary mode, so no line ending is
// translated.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix = "hexstack-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        // mkdtemp writes the final name over the six X's in `pattern`, so both members are filled
        // after this call.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        text_ = pattern;
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, remove_all does not throw a filesystem error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& Path() const { return text_; }
    std::string str() const { return text_; }
    std::string operator/(const std::string& name) const { return text_ + "/" + name; }

  private:
    std::filesystem::path path_;
    std::string text_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the parent folders as needed.
inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace testing_support
