/*
 * Loads, locates and lists text resources in a real temporary folder, checking how a path without
 * an extension finds its file, which paths are refused and what a listing contains. SetUp builds
 * the tree and points the global content path at it; TearDown resets that path and deletes the
 * tree. Both run around each test, so a test may add or overwrite files through Put without
 * affecting the next.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A temporary folder holding a small content tree and, beside it, a file that no resource path may
// reach.
class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "hexstack-res-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable string, and `root` can be
        // taken from it only afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root = pattern;
        content = root + "/content";
        Put("secret.json", "outside");  // in root, not in content
        Put("content/Json/GameConfig.json", "{\"lives\": 5}");
        Put("content/Json/Notes.txt", "plain notes");
        Put("content/Json/Both.json", "json wins");
        Put("content/Json/Both.txt", "txt loses");
        Put("content/Json/Names.json.txt", "double extension");
        Put("content/Level/Level2.json", "two");
        Put("content/Level/Level1.json", "one");
        Put("content/Level/.hidden.json", "hidden");
        Put("content/Level/Bonus/Deep.json", "deep");
        Put("content/Data/AllData/raw", "no extension");
        Put("content/Top.json", "top");
        fs::create_directories(content + "/Json/Folder.json");  // a folder never loads as text
        Paths::SetContentPath(content);
    }
    void TearDown() override {
        Paths::SetContentPath("");
        // With an error_code, remove_all reports a failure there instead of throwing out of
        // TearDown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // `rel` starts at root and not at content, so files can also be placed outside the content
    // folder. Missing parent folders are made first, and an existing file is replaced.
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(root + "/" + rel).parent_path());
        ASSERT_TRUE(Files::WriteAtomic(root + "/" + rel, text, false));
    }

    std::string root, content;
};

}  // namespace

TEST_F(ResourcesTest, LoadsByResourcePathTryingJsonThenTxtThenTheExactName) {
    // Json/Both stops at Both.json and never gets to Both.txt, while Json/Notes has no .json file
    // and goes on to Notes.txt.
    struct Case {
        const char* path;
        std::optional<std::string> text;
    } cases[] = {
        {"Json/GameConfig", "{\"lives\": 5}"},
        {"Json/Notes", "plain notes"},
        {"Json/Both", "json wins"},
        {"Json/Names.json", "double extension"},     // "Names.json" + ".txt"
        {"Json/GameConfig.json", "{\"lives\": 5}"},  // the exact name, last
        {"Data/AllData/raw", "no extension"},
        {"Json/./GameConfig", "{\"lives\": 5}"},
        {"Top", "top"},
        {"Json/Missing", std::nullopt},
        {"Json", std::nullopt},         // a folder
        {"Json/Folder", std::nullopt},  // Folder.json is a folder
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Resources::LoadText(c.path), c.text);
        // Exists has to agree with LoadText in every row, including folders and the empty path.
        EXPECT_EQ(Resources::Exists(c.path), c.text.has_value());
    }
    EXPECT_EQ(Resources::Locate("Json/Both"), content + "/Json/Both.json");

    // Nothing is cached: a changed file reads back changed.
    Put("content/Json/GameConfig.json", "{\"lives\": 6}");
    EXPECT_EQ(Resources::LoadText("Json/GameConfig"), "{\"lives\": 6}");
}

TEST_F(ResourcesTest, PathsThatLeaveTheContentFolderAreRefusedWithAWarning) {
    // Refusal goes by the form of the path, not only by where it ends: "Json/.." would end at the
    // content folder itself, and "Json\\GameConfig" resembles a file that does exist, yet both are
    // refused.
    const std::string escapes[] = {
        "../secret",      "Json/../../secret", "..",
        "Json/..",
        root + "/secret",  // absolute
        "/etc/hostname",  "..\\secret",        "Json\\GameConfig",
    };
    // Make sure the escapes would have found something if they had been followed.
    ASSERT_TRUE(Files::IsFile(content + "/../secret.json"));
    for (const std::string& path : escapes) {
        SCOPED_TRACE(path);
        int warnings = Log::Count("resources: refused", LogLevel::Warning);
        EXPECT_EQ(Resources::LoadText(path), std::nullopt);
        EXPECT_FALSE(Resources::Exists(path));
        EXPECT_TRUE(Resources::List(path).empty());
        // LoadText, Exists and List each log one refusal, hence 3. The count is taken before the
        // calls because warnings from earlier paths are still in the log.
        EXPECT_EQ(Log::Count("resources: refused", LogLevel::Warning), warnings + 3);
    }
    // A name that merely starts with dots is an ordinary name.
    Put("content/..notes.txt", "dots");
    EXPECT_EQ(Resources::LoadText("..notes"), "dots");
}

TEST_F(ResourcesTest, ListGivesSortedResourcePathsWithoutExtensions) {
    using Names = std::vector<std::string>;
    // The expected lists leave out .hidden.json and the folder Folder.json. Only the last
    // extension is cut, so Names.json.txt is listed as Json/Names.json, and Both appears once
    // although two files carry that name.
    struct Case {
        const char* folder;
        bool recursive;
        Names names;
    } cases[] = {
        {"Level", false, {"Level/Level1", "Level/Level2"}},
        {"Level/", false, {"Level/Level1", "Level/Level2"}},
        {"Level", true, {"Level/Bonus/Deep", "Level/Level1", "Level/Level2"}},
        {"Json", false, {"Json/Both", "Json/GameConfig", "Json/Names.json", "Json/Notes"}},
        {"", false, {"Top"}},
        {"Data/AllData", false, {"Data/AllData/raw"}},
        {"Missing", false, {}},
        {"Top", false, {}},  // a file, not a folder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.folder << "'" << (c.recursive ? " recursive" : ""));
        EXPECT_EQ(Resources::List(c.folder, c.recursive), c.names);
    }
    // Every listed name loads.
    for (const std::string& name : Resources::List("", true)) EXPECT_TRUE(Resources::LoadText(name)) << name;
}
