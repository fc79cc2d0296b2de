// The save's second generation and checksum: a file changed after it was written (one flipped bit
// that still parses) gives way to the save before it; a file without a checksum loads as before; a
// writer stopped at any step leaves a save that loads and is never older than the last completed
// one. Also the values a save can hold but play never writes, brought into range on reading.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>

#include "progress/StoreFixture.h"
#include "progress/store/SaveGenerations.h"

using namespace progress_test;

namespace {

GameData Sample() {
    GameData d;
    d.LevelIndex = 12;
    d.resources = {{"c_3", 4}, {"c_1", 240}, {"c_5", 37}};
    d.lastUseHeartTime = "2024-05-17 08:00:00";
    d.LoseLevelData = {13, 2};
    return d;
}

class SaveGenerationsTest : public StoreTest {
  protected:
    // A fresh world (the store is made again from the files, as at the next start).
    void NewWorld() {
        world.reset();
        world = std::make_unique<engine::World>();
        world->scenes().CreateEmpty("Test");
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        MessageManager::Ensure(*world);
        world->Create("SceneController")->Add<SceneController>();
    }
    void RemoveAllFiles() {
        for (const std::string& name : engine::Files::ListDir(dir.Path())) engine::Files::Remove(dir / name);
    }
    // Two completed saves: hammers 10 (the previous generation), then 15 (the current one).
    DataControl* TwoSaves() {
        RemoveAllFiles();
        NewWorld();
        DataControl* store = CreateStore();
        store->AddResource("c_1", 20, false);
        store->AddResource("c_5", 10, true);
        store->AddResource("c_5", 5, true);
        return store;
    }
    // Flips one bit of the save where it lies, as a failing disk would.
    void FlipBit(std::size_t at, int bit) {
        std::fstream f(SavePath(), std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(static_cast<std::streamoff>(at));
        char c = 0;
        f.get(c);
        c = static_cast<char>(c ^ (1 << bit));
        f.seekp(static_cast<std::streamoff>(at));
        f.put(c);
    }
    std::vector<std::string> BadFiles(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& name : engine::Files::ListDir(dir.Path()))
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        return out;
    }
};

}  // namespace

TEST_F(SaveGenerationsTest, ASaveKeepsItsBytesItsChecksumAndThePreviousOne) {
    DataControl* store = TwoSaves();
    EXPECT_EQ(ReadFile(SavePath()), SaveFileFormat::Encode(store->gameData.ToJsonText()))
        << "the save file's own bytes are the published layout, nothing added";
    const std::string previous = ReadFile(SavePath() + ".prev");
    auto decoded = SaveFileFormat::Decode(previous);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(GameData::FromJsonText(*decoded)->GetResource("c_5"), 10);
    for (const std::string& file : {SavePath(), SavePath() + ".prev"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(ReadFile(file + ".sum"),
                  SaveGenerations::ChecksumText(ReadFile(file), engine::Files::FileId(file).value_or("?")));
    }
    EXPECT_EQ(SaveGenerations::Crc32("123456789"), 0xCBF43926u) << "the standard CRC-32 check value";
}

TEST_F(SaveGenerationsTest, AFlippedBitLoadsThePreviousSaveAndKeepsTheFileAside) {
    TwoSaves();
    const std::string clean = ReadFile(SavePath());
    const std::size_t jsonStart = clean.find('{'), jsonEnd = clean.rfind('}');
    ASSERT_NE(jsonStart, std::string::npos);
    // Every eleventh byte of the JSON text, a different bit each time, and the case a tester found:
    // "c_1" turned into "a_1" (0x63 to 0x61), which still parses and took the coins away.
    std::vector<std::pair<std::size_t, int>> flips;
    for (std::size_t at = jsonStart; at <= jsonEnd; at += 11)
        flips.emplace_back(at, static_cast<int>(at % 8));
    flips.emplace_back(clean.find("\"c_1\"") + 1, 1);
    for (const auto& [at, bit] : flips) {
        SCOPED_TRACE(::testing::Message() << "byte " << at << " bit " << bit);
        TwoSaves();
        NewWorld();
        FlipBit(at, bit);
        const std::string flipped = ReadFile(SavePath());
        engine::Log::Clear();

        DataControl* store = CreateStore();
        EXPECT_EQ(store->GetResource("c_5"), 10) << "the previous generation";
        EXPECT_EQ(store->GetResource("c_1"), 20);
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_EQ(engine::Log::Count("does not match its checksum", engine::LogLevel::Error), 1);
        EXPECT_EQ(engine::Log::Count("loaded the previous save", engine::LogLevel::Error), 1);
        auto bad = BadFiles("data.dat.bad-");
        ASSERT_EQ(bad.size(), 1u);
        EXPECT_EQ(ReadFile(dir / bad[0]), flipped);
        ASSERT_TRUE(SavedRecord());
        EXPECT_EQ(SavedRecord()->GetResource("c_5"), 10) << "a current save again at once";

        NewWorld();
        EXPECT_EQ(CreateStore()->GetResource("c_5"), 10) << "and it loads cleanly next time";
        EXPECT_EQ(ErrorLines(), 1);
    }
}

TEST_F(SaveGenerationsTest, SavesWithoutAChecksumLoadAsBefore) {
    struct Row {
        const char* what;
        std::function<void()> arrange;
    };
    const Row rows[] = {
        {"a save written before checksums existed", [&] { WriteSave(Sample()); }},
        // Replaced by someone else (a restored copy): the checksum beside it was made for another file.
        {"a save put in place over ours",
         [&] {
             TwoSaves();
             NewWorld();
             WriteFile(SavePath(), SaveFileFormat::Encode(Sample().ToJsonText()));
         }},
        {"a save whose checksum file is gone",
         [&] {
             TwoSaves();
             NewWorld();
             engine::Files::Remove(SavePath() + ".sum");
             WriteFile(SavePath(), SaveFileFormat::Encode(Sample().ToJsonText()));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        RemoveAllFiles();
        NewWorld();
        row.arrange();
        engine::Log::Clear();
        DataControl* store = CreateStore();
        EXPECT_EQ(store->gameData, Sample());
        EXPECT_EQ(ErrorLines(), 0);
        EXPECT_TRUE(BadFiles("data.dat.bad-").empty());
    }
}

TEST_F(SaveGenerationsTest, BothGenerationsUnreadableGiveANewPlayerAndBothAreKept) {
    TwoSaves();
    NewWorld();
    FlipBit(ReadFile(SavePath()).find('{') + 3, 0);
    WriteFile(SavePath() + ".prev", "not a save");
    engine::Files::Remove(SavePath() + ".prev.sum");
    engine::Log::Clear();
    DataControl* store = CreateStore();
    EXPECT_EQ(store->gameData, NewPlayer());
    EXPECT_EQ(ErrorLines(), 2) << "one line for each file";
    EXPECT_EQ(BadFiles("data.dat.bad-").size(), 1u);
    EXPECT_EQ(BadFiles("data.dat.prev.bad-").size(), 1u);
}

// A child process saves and is stopped before one step of the save (creating, writing, syncing,
// closing, renaming, linking, removing a file), as a crash or a kill would stop it. The next start
// must find a save, and one that is not older than the last save that completed.
TEST_F(SaveGenerationsTest, AWriterStoppedAtAnyStepLeavesTheLastOrTheNewSave) {
    static int stopAt = 0;
    static int steps = 0;
    for (bool durable : {false, true}) {
        int step = 1;
        for (;; ++step) {
            SCOPED_TRACE(::testing::Message()
                         << (durable ? "synced" : "not synced") << ", stopped before step " << step);
            DataControl* store = TwoSaves();  // completed: 15 hammers
            if (durable) world->SendAppPause(true);
            ::fflush(nullptr);
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                stopAt = step;
                steps = 0;
                engine::Files::SetStepHookForTests([](const char*, const std::string&) {
                    if (++steps == stopAt) ::_exit(3);
                });
                store->AddResource("c_5", 5, true);  // 20 hammers
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const bool stopped = WEXITSTATUS(status) == 3;

            NewWorld();
            engine::Log::Clear();
            DataControl* next = CreateStore();
            int hammers = next->GetResource("c_5");
            EXPECT_TRUE(hammers == 15 || hammers == 20) << hammers;
            if (!stopped) {
                EXPECT_EQ(hammers, 20) << "a save that completed is the one loaded";
            }
            EXPECT_EQ(ErrorLines(), 0) << "a stopped save never looks damaged";
            // And saving goes on from there as usual.
            next->AddResource("c_5", 1, true);
            NewWorld();
            EXPECT_EQ(CreateStore()->GetResource("c_5"), hammers + 1);
            if (!stopped) break;
        }
        EXPECT_GE(step, 10) << "every step of a save was tried";
    }
}

TEST_F(SaveGenerationsTest, ValuesOutOfRangeAreBroughtIntoRangeWhenRead) {
    struct Row {
        const char* json;
        int levelIndex;
        std::vector<ItemValue> resources;
        int numLose;
        const char* logged;  // "" when nothing was out of range
    };
    const Row rows[] = {
        {R"({"LevelIndex":-5})", 0, {}, 0, "LevelIndex -5 -> 0"},
        {R"({"LevelIndex":3,"resources":[{"id":"c_1","number":-40},{"id":"c_3","number":2},{"id":"b_1","number":-1}]})",
         3,
         {{"c_3", 2}},
         0,
         R"("c_1" -40 -> 0, "b_1" -1 -> 0)"},
        {R"({"LevelIndex":-2147483648,"LoseLevelData":{"level":1,"numLose":-3}})",
         0,
         {},
         0,
         "LevelIndex -2147483648 -> 0, LoseLevelData.numLose -3 -> 0"},
        {R"({"LevelIndex":7,"resources":[{"id":"c_2","number":0},{"id":"c_1","number":5}]})",
         7,
         {{"c_2", 0}, {"c_1", 5}},
         0,
         ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        RemoveAllFiles();
        NewWorld();
        WriteFile(SavePath(), SaveFileFormat::Encode(row.json));
        engine::Log::Clear();
        DataControl* store = CreateStore();
        EXPECT_EQ(store->gameData.LevelIndex, row.levelIndex);
        EXPECT_EQ(store->GetLevelIndex() + 1, row.levelIndex + 1) << "the level the player sees";
        EXPECT_EQ(store->gameData.resources, row.resources);
        EXPECT_EQ(store->gameData.LoseLevelData.numLose, row.numLose);
        EXPECT_EQ(ErrorLines(), 0);
        if (*row.logged) {
            EXPECT_EQ(engine::Log::Count(std::string("brought into range: ") + row.logged), 1);
            ASSERT_TRUE(SavedRecord());
            EXPECT_EQ(SavedRecord()->LevelIndex, row.levelIndex) << "written back at once";
        } else {
            EXPECT_EQ(engine::Log::Count("brought into range"), 0);
        }
    }
}
