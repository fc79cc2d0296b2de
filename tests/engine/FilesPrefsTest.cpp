/*
 * Exercises file access, the choice of data folders and the preference store against real
 * temporary folders. Files::WriteAtomic is the base: it writes to a temporary path beside the
 * target and then replaces the target, so a failure leaves the old content in place. Paths decides
 * which folder holds the data, and Prefs loads its file from there on first use and writes it
 * again on each change. Paths, Prefs and Clock are global state, so the fixture sets them before
 * each preference test and restores them afterwards. Failures are provoked by putting folders
 * where files are expected, and are observed through return values, error texts and log counts.
 */
#include <gtest/gtest.h>

#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>

#include "engine/io/Files.h"
#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "engine/io/Prefs.h"
#include "engine/time/Clock.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

using TempDir = testing_support::TempDir;

// ASSERT_TRUE returns from this helper only; the calling test is marked as failed but carries on.
void WriteRaw(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(Files::WriteAtomic(path, bytes, false));
}

using testing_support::ScopedEnv;

// Prefs on a temporary data folder, with the clock fixed for the names of kept bad files.
class PrefsTest : public ::testing::Test {
  protected:
    // The folder is set before Prefs forgets its state, so the next access loads from this test's
    // own folder.
    void SetUp() override {
        Paths::SetPersistentDataPath(dir.Path());
        Prefs::ResetForTests();
        Clock::SetSource(clock);
    }
    // Drops the cached preferences and puts the default folder and the system clock back, so the
    // next test does not inherit a path into a deleted folder.
    void TearDown() override {
        Prefs::ResetForTests();
        Paths::SetPersistentDataPath("");
        Clock::ResetToSystem();
    }
    std::string PrefsFile() const { return dir / Prefs::FileName; }

    TempDir dir;
    // The fixed time makes the names of files set aside predictable: the suffix is 20261222210509.
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>(DateTime(2026, 12, 22, 21, 5, 9));
};

}  // namespace

// --- Files ---------------------------------------------------------------------------------------

TEST(Files, WriteAtomic_ReplacesContentExactlyAndLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string file = dir / "data.dat";
    // The length is given because the text starts with a NUL, which would otherwise end it at
    // once. The bytes also include CR and LF, to show that nothing is translated.
    const std::string binary("\0\x01\xff\r\n tail", 10);
    for (bool fsync : {false, true}) {
        SCOPED_TRACE(fsync ? "fsync" : "no fsync");
        std::string error;
        // The longer text goes first, so remains of it would show after the shorter write.
        ASSERT_TRUE(Files::WriteAtomic(file, "a longer first version", fsync, &error)) << error;
        ASSERT_TRUE(Files::WriteAtomic(file, binary, fsync, &error)) << error;
        EXPECT_EQ(Files::ReadAll(file), binary);
        EXPECT_FALSE(Files::Exists(Files::TempPathFor(file)));
        EXPECT_EQ(Files::ListDir(dir.Path()), std::vector<std::string>{"data.dat"});
    }
    // A longer temporary file left by a crash is truncated, not partly reused.
    WriteRaw(Files::TempPathFor(file), std::string(4096, 'x'));
    ASSERT_TRUE(Files::WriteAtomic(file, "short", false));
    EXPECT_EQ(Files::ReadAll(file), "short");
    // Writing nothing must leave an existing empty file, which ReadAll reports as an empty string
    // and not as a missing value.
    EXPECT_TRUE(Files::WriteAtomic(file, "", true));
    EXPECT_EQ(Files::ReadAll(file), "");
}

// The cases fail at different stages. A folder on the temporary path or a missing parent stops the
// write before any byte is stored, while a non-empty folder at the target stops only the final
// replacement, when the temporary file already exists and has to be cleaned up.
TEST(Files, WriteAtomic_FailureKeepsThePreviousFileAndSaysWhy) {
    struct Case {
        const char* name;
        void (*breakIt)(const TempDir&);
        std::string target;
        const char* errorMentions;
    } cases[] = {
        {"temporary path is a folder", [](const TempDir& d) { fs::create_directory(d / "save.dat.tmp"); },
         "save.dat", "Is a directory"},
        {"folder missing", [](const TempDir&) {}, "missing/save.dat", "No such file or directory"},
        {"target is a non-empty folder",
         [](const TempDir& d) {
             fs::create_directory(d / "folder.dat");
             WriteRaw(d / "folder.dat/inside", "x");
         },
         "folder.dat", "cannot replace"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string target = dir / c.target;
        // Must come before breakIt, because WriteRaw itself goes through the temporary path that
        // the first case blocks.
        if (c.target == "save.dat") WriteRaw(target, "previous");
        c.breakIt(dir);
        std::string error;
        EXPECT_FALSE(Files::WriteAtomic(target, "new bytes", true, &error));
        EXPECT_NE(error.find(c.errorMentions), std::string::npos) << error;
        // The message must name the path as well as the system's reason.
        EXPECT_NE(error.find(dir.Path()), std::string::npos) << error;
        if (c.target == "save.dat") {
            EXPECT_EQ(Files::ReadAll(target), "previous");
            EXPECT_TRUE(Files::IsDirectory(Files::TempPathFor(target)));  // not ours: left alone
        } else {
            EXPECT_FALSE(Files::IsFile(Files::TempPathFor(target)));  // ours: removed
        }
    }
}

TEST(Files, Basics_FolderAndFileOperationsReportWhatHappened) {
    TempDir dir;
    std::string error;
    EXPECT_FALSE(Files::ReadAll(dir / "nope", &error).has_value());
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(Files::ReadAll(dir.Path(), &error).has_value());  // a folder is not a file

    ASSERT_TRUE(Files::CreateDirectories(dir / "a/b/c"));
    EXPECT_TRUE(Files::CreateDirectories(dir / "a/b/c"));  // already there
    EXPECT_TRUE(Files::IsDirectory(dir / "a/b"));
    WriteRaw(dir / "a/file", "x");
    // A regular file in the middle of the path cannot become a folder.
    EXPECT_FALSE(Files::CreateDirectories(dir / "a/file/sub", &error));
    EXPECT_FALSE(error.empty());

    for (const char* name : {"b", "a.txt", "C", "_"}) WriteRaw(dir / (std::string("a/b/") + name), name);
    // Names are sorted by byte value and not by alphabet: "C" (0x43), "_" (0x5f), then the
    // lower-case letters. The "c" at the end is the folder created above, so folders are listed
    // too.
    EXPECT_EQ(Files::ListDir(dir / "a/b"), (std::vector<std::string>{"C", "_", "a.txt", "b", "c"}));
    EXPECT_TRUE(Files::ListDir(dir / "absent").empty());

    EXPECT_TRUE(Files::Exists(dir / "a/file"));
    EXPECT_TRUE(Files::IsFile(dir / "a/file"));
    EXPECT_FALSE(Files::IsDirectory(dir / "a/file"));
    EXPECT_TRUE(Files::Rename(dir / "a/file", dir / "a/b/b"));  // replaces the file there
    EXPECT_EQ(Files::ReadAll(dir / "a/b/b"), "x");
    EXPECT_FALSE(Files::Exists(dir / "a/file"));
    // The source was moved away just above, so this fails, and the error must name it.
    EXPECT_FALSE(Files::Rename(dir / "a/file", dir / "a/other", &error));
    EXPECT_NE(error.find("a/file"), std::string::npos) << error;

    // Remove treats an absent path as success, because the wanted state is already reached. It
    // does not descend into folders, so one with content is refused and stays whole.
    EXPECT_TRUE(Files::Remove(dir / "a/b/b"));
    EXPECT_TRUE(Files::Remove(dir / "a/b/b"));       // already gone
    EXPECT_TRUE(Files::Remove(dir / "a/b/c"));       // an empty folder
    EXPECT_FALSE(Files::Remove(dir / "a", &error));  // not empty
    EXPECT_TRUE(Files::Exists(dir / "a/b/C"));

    EXPECT_TRUE(Files::Fsync(dir / "a/b/C"));
    EXPECT_TRUE(Files::FsyncDir(dir / "a"));
    EXPECT_FALSE(Files::Fsync(dir / "gone", &error));
    EXPECT_FALSE(Files::FsyncDir(dir / "a/b/C", &error));  // a file, not a folder
    // Works on the text alone; these paths need not exist. A bare name gives the current folder,
    // and a file directly under the root gives the root.
    EXPECT_EQ(Files::ParentOf("/x/y/z.json"), "/x/y");
    EXPECT_EQ(Files::ParentOf("z.json"), ".");
    EXPECT_EQ(Files::ParentOf("/z.json"), "/");
}

// --- Paths ---------------------------------------------------------------------------------------

TEST(Paths, Data_ChosenFolderElseXdgElseHomeAndCreatedOnDemand) {
    // The order is the chosen folder, then an absolute XDG_DATA_HOME, then HOME. The chosen path
    // is used as it stands, while the other two get the application's folder appended.
    TempDir dir;
    ScopedEnv home("HOME", (dir / "home").c_str());
    struct Case {
        const char* name;
        std::optional<std::string> chosen;
        // An unset variable (nullopt) and an empty one are separate cases, though both fall
        // through to HOME.
        std::optional<std::string> xdg;
        std::string expected;
    } cases[] = {
        {"--data-dir", dir / "chosen/deep", dir / "xdg", dir / "chosen/deep"},
        {"xdg", std::nullopt, dir / "xdg", dir / "xdg/hexstack"},
        {"relative xdg is ignored", std::nullopt, "relative/xdg", dir / "home/.local/share/hexstack"},
        {"empty xdg", std::nullopt, "", dir / "home/.local/share/hexstack"},
        {"no xdg", std::nullopt, std::nullopt, dir / "home/.local/share/hexstack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg ? c.xdg->c_str() : nullptr);
        Paths::SetPersistentDataPath(c.chosen.value_or(""));
        // The folder has to be absent here, or the later check would not prove that asking for the
        // path created it.
        EXPECT_FALSE(Files::Exists(c.expected));
        EXPECT_EQ(Paths::PersistentDataPath(), c.expected);
        EXPECT_TRUE(Files::IsDirectory(c.expected));
        fs::remove_all(c.expected);
        EXPECT_EQ(Paths::PersistentDataPath(), c.expected);  // recreated when asked again
        EXPECT_TRUE(Files::IsDirectory(c.expected));
        // Three cases share the folder under HOME, so leaving it behind would break the absence
        // check of the next one.
        fs::remove_all(c.expected);
    }
    Paths::SetPersistentDataPath("");

    EXPECT_EQ(Paths::ContentPath(), HEXSTACK_CONTENT_DIR);
    Paths::SetContentPath(dir / "content");
    EXPECT_EQ(Paths::ContentPath(), dir / "content");
    // An empty path brings back the built-in content folder.
    Paths::SetContentPath("");
    EXPECT_EQ(Paths::ContentPath(), HEXSTACK_CONTENT_DIR);

    // Combine adds a slash only where one is needed, ignores an empty side, and lets an absolute
    // second path replace the first.
    struct Join {
        const char *a, *b, *joined;
    } joins[] = {{"a", "b", "a/b"}, {"a/", "b", "a/b"},    {"", "b", "b"},
                 {"a", "", "a"},    {"a", "/abs", "/abs"}, {"/", "x/y.json", "/x/y.json"}};
    for (const auto& j : joins) EXPECT_EQ(Paths::Combine(j.a, j.b), j.joined) << j.a << " + " << j.b;
}

// --- Prefs ---------------------------------------------------------------------------------------

TEST_F(PrefsTest, ValuesSurviveARestartAndReachTheFileAtOnce) {
    Prefs::SetInt("coins", 250);
    Prefs::SetInt("negative", std::numeric_limits<int>::min());
    Prefs::SetFloat("volume", 0.8f);
    // Quotes, a line break and a two-byte UTF-8 character all need correct escaping to survive the
    // file.
    Prefs::SetString("name", "Ada \"the\" builder\n\xc3\xa9");
    Prefs::SetString("empty", "");
    Prefs::SetInt("removed", 1);
    Prefs::DeleteKey("removed");
    Prefs::SetInt("coins", 300);  // overwritten in place

    // Without Save(): every change is already in the file.
    auto text = Files::ReadAll(PrefsFile());
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find("\"coins\": 300"), std::string::npos) << *text;
    EXPECT_FALSE(Files::Exists(Files::TempPathFor(PrefsFile())));

    // Covers both ways of loading: an explicit Reload, and a reset after which the first getter
    // loads the file.
    for (int restart = 0; restart < 2; ++restart) {
        SCOPED_TRACE(restart == 0 ? "Reload" : "lazy load after reset");
        if (restart == 0)
            Prefs::Reload();
        else
            Prefs::ResetForTests();
        EXPECT_EQ(Prefs::GetInt("coins"), 300);
        EXPECT_EQ(Prefs::GetInt("negative"), std::numeric_limits<int>::min());
        EXPECT_EQ(Prefs::GetFloat("volume"), 0.8f);
        EXPECT_EQ(Prefs::GetString("name"), "Ada \"the\" builder\n\xc3\xa9");
        EXPECT_TRUE(Prefs::HasKey("empty"));
        // A stored empty string is a value, so the default must not take its place.
        EXPECT_EQ(Prefs::GetString("empty", "default"), "");
        EXPECT_FALSE(Prefs::HasKey("removed"));
        EXPECT_EQ(Prefs::GetInt("missing", 17), 17);
        EXPECT_EQ(Prefs::FilePath(), PrefsFile());
    }
    EXPECT_TRUE(Prefs::Flush());

    Prefs::DeleteAll();
    // Reading again from disk shows that DeleteAll reached the file and not just memory.
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("coins"));
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(PrefsTest, FloatsReadBackBitIdentical) {
    const float values[] = {0.1f,
                            1.0f / 3.0f,
                            -0.0f,
                            0.0f,
                            16777216.0f,
                            FLT_MAX,
                            -FLT_MAX,
                            FLT_MIN,
                            std::numeric_limits<float>::denorm_min(),
                            std::nextafter(1.0f, 2.0f),
                            3.14159265f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0xffc01234u)};  // a NaN with a payload
    for (std::size_t i = 0; i < std::size(values); ++i) Prefs::SetFloat("f" + std::to_string(i), values[i]);
    Prefs::SetFloat("zero", 0.0f);
    Prefs::SetFloat("zero", -0.0f);  // the same number but not the same bits: must be stored
    Prefs::Reload();
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // The default 42 differs from all the stored values, so a lost key cannot pass as a match.
        float back = Prefs::GetFloat("f" + std::to_string(i), 42.0f);
        // Bits are compared because == would call NaN unequal to itself and -0.0 equal to 0.0.
        EXPECT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(values[i])) << "value " << values[i];
    }
    EXPECT_TRUE(std::signbit(Prefs::GetFloat("zero", 1.0f)));
}

TEST_F(PrefsTest, AKeyHasOneTypeAndOtherGettersGiveTheirDefault) {
    Prefs::SetInt("k", 5);
    EXPECT_EQ(Prefs::GetFloat("k", 1.5f), 1.5f);
    EXPECT_EQ(Prefs::GetString("k", "fallback"), "fallback");
    EXPECT_EQ(Prefs::GetInt("k", 9), 5);

    Prefs::SetString("k", "text");  // replaces the int
    // The reload shows that the old int entry has left the file too. A key found in two sections
    // makes the file count as corrupt.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k", 9), 9);
    EXPECT_EQ(Prefs::GetString("k"), "text");

    // The float must be stored as such, or 2.0 would come back as an int after the reload.
    Prefs::SetFloat("k", 2.0f);
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);  // a whole-number float is still a float
    EXPECT_EQ(Prefs::GetString("k", "d"), "d");
    EXPECT_EQ(Prefs::GetFloat("k"), 2.0f);
}

TEST_F(PrefsTest, FailedWriteKeepsThePreviousFileAndTheNewValueInMemory) {
    Prefs::SetInt("level", 1);
    Prefs::SetString("name", "before");
    ASSERT_TRUE(fs::create_directory(Files::TempPathFor(PrefsFile())));  // the next writes cannot land

    int errors = Log::Count("prefs: cannot save", LogLevel::Error);
    Prefs::SetInt("level", 2);
    Prefs::SetString("name", "after");
    EXPECT_EQ(Log::Count("prefs: cannot save", LogLevel::Error), errors + 2);  // one line per failure
    EXPECT_EQ(Prefs::GetInt("level"), 2);
    EXPECT_EQ(Prefs::GetString("name"), "after");
    EXPECT_FALSE(Prefs::Save());
    EXPECT_FALSE(Prefs::Flush());
    // Setting a value that memory already holds still retries the write while it is pending.
    Prefs::SetInt("level", 2);
    // Five failures since the count was taken: two setters, Save, Flush and this repeated setter.
    // Each attempt logs its own error.
    EXPECT_EQ(Log::Count("prefs: cannot save", LogLevel::Error), errors + 5);

    // The file on disk is the last good one.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("level"), 1);
    EXPECT_EQ(Prefs::GetString("name"), "before");

    // Once the way is clear, Save() writes what memory holds.
    Prefs::SetInt("level", 3);
    // The setter above still failed on the blocked path, so the 3 exists only in memory until Save
    // writes it.
    fs::remove(Files::TempPathFor(PrefsFile()));
    EXPECT_TRUE(Prefs::Save());
    EXPECT_TRUE(Prefs::Flush());
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("level"), 3);
}

// A file is taken whole or not at all. One bad entry rejects it, since a partial load followed by
// the next write would lose the rest for good. The number rows guard the conversion to int:
// 3,000,000,000 is above 2,147,483,647, and 18446744073709551615 is 2^64 - 1, which a careless
// cast would turn into -1.
TEST_F(PrefsTest, CorruptFileIsKeptAsideOnceAndPrefsStartEmpty) {
    struct Case {
        const char* name;
        std::string content;  // empty with isFolder: prefs.json is a folder
        bool isFolder = false;
    } cases[] = {
        {"not json", "{\"int\": {\"a\": 1"},
        {"empty file", ""},
        {"binary noise", std::string("\x00\xff\x13", 3)},
        {"not an object", "[1, 2, 3]"},
        {"section not an object", "{\"int\": 5}"},
        {"fraction in the int section", "{\"int\": {\"a\": 1.5}}"},
        {"int out of range", "{\"int\": {\"a\": 3000000000}}"},
        {"int that wraps to -1", "{\"int\": {\"a\": 18446744073709551615}}"},
        {"int below range", "{\"int\": {\"a\": -2147483649}}"},
        {"string in the int section", "{\"int\": {\"a\": \"1\"}}"},
        {"finite float written as bits", "{\"float\": {\"a\": \"0x3f800000\"}}"},
        {"float out of range", "{\"float\": {\"a\": 1e300}}"},
        {"number in the string section", "{\"string\": {\"a\": 1}}"},
        {"key in two sections", "{\"int\": {\"a\": 1}, \"string\": {\"a\": \"x\"}}"},
        {"unreadable (a folder)", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bad = PrefsFile() + ".bad-20261222210509";
        // The previous case left a fresh preference file here. remove_all also handles a folder.
        fs::remove_all(PrefsFile());
        if (c.isFolder)
            ASSERT_TRUE(fs::create_directory(PrefsFile()));
        else
            WriteRaw(PrefsFile(), c.content);
        Prefs::ResetForTests();

        int warnings = Log::Count("prefs:", LogLevel::Warning);
        // This first read triggers the load, which fails, warns once and moves the file aside.
        // HasKey then finds an empty store and must not warn again.
        EXPECT_EQ(Prefs::GetInt("a", 7), 7);
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_EQ(Log::Count("prefs:", LogLevel::Warning), warnings + 1);
        if (c.isFolder)
            EXPECT_TRUE(Files::IsDirectory(bad));
        else
            EXPECT_EQ(Files::ReadAll(bad), c.content);

        // A fresh file replaces it, and the next start is clean.
        Prefs::SetInt("b", 1);
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("b"), 1);
        EXPECT_EQ(Log::Count("prefs:", LogLevel::Warning), warnings + 1);
        // All cases share one fixed second, so a leftover would push the next file to a name with
        // a number added.
        fs::remove_all(bad);
    }

    // Two bad files in the same second do not overwrite each other.
    WriteRaw(PrefsFile(), "first");
    Prefs::Reload();
    WriteRaw(PrefsFile(), "second");
    Prefs::Reload();
    EXPECT_EQ(Files::ReadAll(PrefsFile() + ".bad-20261222210509"), "first");
    // The time has a resolution of one second, so the second file of that second gets "-2" and the
    // first keeps its content.
    EXPECT_EQ(Files::ReadAll(PrefsFile() + ".bad-20261222210509-2"), "second");

    // A missing file is a first start, not a fault.
    fs::remove(PrefsFile());
    // Counted again because the two bad files above added warnings of their own.
    int warnings = Log::Count("prefs:", LogLevel::Warning);
    Prefs::Reload();
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Log::Count("prefs:", LogLevel::Warning), warnings);
}

TEST_F(PrefsTest, ReadsTheFileFromTheFolderChosenBeforeFirstUse) {
    // --data-dir is applied before anything reads a preference.
    TempDir other;
    WriteRaw(other / Prefs::FileName, "{\"int\": {\"seen\": 4}, \"float\": {\"whole\": 3}}");
    Paths::SetPersistentDataPath(other.Path());
    // Setting the path alone does not reload anything already held, so the reset makes the next
    // getter load from the new folder.
    Prefs::ResetForTests();
    EXPECT_EQ(Prefs::GetInt("seen"), 4);
    EXPECT_EQ(Prefs::GetFloat("whole"), 3.0f);  // a hand-edited whole number is accepted as a float
    EXPECT_EQ(Prefs::FilePath(), other / Prefs::FileName);
    // Reading must not create a file in the folder chosen earlier.
    EXPECT_FALSE(Files::Exists(PrefsFile()));
}
