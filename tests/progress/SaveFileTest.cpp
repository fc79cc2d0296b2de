/*
 * Drives the player store through its save file and compares bytes, records and error lines. A
 * test usually puts bytes at SavePath() and then calls CreateStore(), which reads them, so the
 * file has to be in place before the store exists. FilledRecord and the small records built in the
 * tests supply the expected data, and SaveFileFormat with GameData's JSON methods turns them into
 * file bytes without the store. The clock stays fixed, which makes SaveTime and the names of
 * set-aside files predictable. Tests that loop over rows build a new world for each row.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "progress/StoreFixture.h"

using namespace progress_test;

namespace {

// The header, string record start and message end as the published layout spells them.
const std::string kHeader = Bytes({0x00,                            // SerializationHeaderRecord
                                   0x01, 0x00, 0x00, 0x00,          // RootId 1
                                   0xFF, 0xFF, 0xFF, 0xFF,          // HeaderId -1
                                   0x01, 0x00, 0x00, 0x00,          // MajorVersion 1
                                   0x00, 0x00, 0x00, 0x00});        // MinorVersion 0
// ObjectId 1 is the header's RootId, which makes this string the root of the message. The length
// and the text follow directly.
const std::string kStringRecord = Bytes({0x06,                      // BinaryObjectString
                                         0x01, 0x00, 0x00, 0x00});  // ObjectId 1
const std::string kMessageEnd = Bytes({0x0B});

// A record with every part filled, for round trips.
GameData FilledRecord() {
    GameData d;
    d.LevelIndex = 12;
    d.PostLevelIndex = 0;
    d.userId = "";
    d.LevelData.level = 13;
    d.LevelData.condition = {{LevelTarget::Score, 150, -1}, {LevelTarget::OpenLocker, 3, 0}};
    d.LevelData.currentConditionPoint = {60, 1};
    d.LevelData.platInfo = {"2 2 5 ", "", "1 "};
    d.LevelData.pieces = {"1 2 2", "3 4"};
    d.LevelData.locker = {"4_30", "11_2"};
    d.LevelData.unlockedPlatform = {8};
    d.LevelData.numRevive = 3;
    // The keys are deliberately out of order and c_2 holds 0, so a store that sorted the list or
    // dropped empty amounts would fail the round trip.
    d.resources = {{"c_3", 5}, {"c_1", 240}, {"c_2", 0}, {"c_5", 37}, {"b_1", 2}};
    d.tutorialData.completedTutorials = {1, 2, 5};
    d.storyData.indexCurrentStory = 1;
    d.storyData.doneIntro = true;
    d.storyData.doneRepairs = {true, true, false};
    d.storyData.repairProgress = {40, 40, 12};
    d.storyData.doneStories = {{true}, {false}};
    d.storyData.doneTutFirstRepair = true;
    d.storyData.currentReward = 1;
    d.lastUseHeartTime = "2024-05-17 08:00:00";
    d.lastAddInfiniteHeartTime = "2024-05-16 21:15:00";
    d.weeklyQuestData.tasks = {{WeeklyTarget::CollectXCoins, 100, 15},
                               {WeeklyTarget::UseHammerXTimes, 5, 10}};
    // There are seven slots although two tasks are set. Slot 0 stands at 40 of 100 and slot 1 has
    // reached its 5.
    d.weeklyQuestData.process = {40, 5, 0, 0, 0, 0, 0};
    d.weeklyQuestData.isClaimedBronze = true;
    d.LoseLevelData = {13, 2};
    return d;
}

// The record in tests/fixtures/save/data.dat: FilledRecord with a user id that needs escaping, as
// the store saved it at the fixed clock.
GameData FixtureRecord(float saveTime) {
    GameData d = FilledRecord();
    // Two UTF-8 bytes and a pair of quotes: the quotes must be escaped in JSON and the bytes must
    // come back unchanged. The escape \xA9 ends at the y because y is not a hex digit.
    d.userId = "pl\xC3\xA9yer \"7\"";
    d.SaveTime = saveTime;
    return d;
}

}  // namespace

TEST_F(StoreTest, NewPlayerSave_MatchesThePublishedLayoutByteForByte) {
    CreateStore();

    const std::string saveTime = "6.385153e+17";  // shortest text of float(ticks of the fixed clock)
    float parsed = 0;
    std::from_chars(saveTime.data(), saveTime.data() + saveTime.size(), parsed);
    // Near 6.4e17 neighbouring floats lie 2^36 ticks apart, almost two hours, so seven digits are
    // enough to name this one. The check guards the literal above against a changed clock.
    EXPECT_EQ(parsed, static_cast<float>(kStartTicks));

    // Written out by hand instead of through ToJsonText, so a renamed field, another order or a
    // new default shows up here. Note the defaults that are not zero: level -1 and numRevive 1.
    const std::string json =
        R"({"LevelIndex":0,"PostLevelIndex":0,"SaveTime":)" + saveTime +
        R"(,"userId":"",)"
        R"("LevelData":{"level":-1,"condition":[],"currentConditionPoint":[],"platInfo":[],"pieces":[],)"
        R"("locker":[],"unlockedPlatform":[],"numRevive":1},)"
        R"("resources":[],)"
        R"("tutorialData":{"completedTutorials":[]},)"
        R"("storyData":{"indexCurrentStory":0,"doneIntro":false,"doneIntroBeginGameplay":false,"doneRepairs":[],)"
        R"("repairProgress":[],"doneStories":[],"doneTutClickStory":false,"doneTutFirstRepair":false,)"
        R"("currentReward":0},)"
        R"("lastUseHeartTime":"","lastAddInfiniteHeartTime":"",)"
        R"("weeklyQuestData":{"tasks":[],"process":[0,0,0,0,0,0,0],"isClaimedBronze":false,)"
        R"("isClaimedSilver":false,"isClaimedGold":false},)"
        R"("LoseLevelData":{"level":0,"numLose":0}})";
    // Two 7-bit groups, low group first with the continuation bit.
    ASSERT_GE(json.size(), 128u);
    // A length below 128 takes one byte and one from 16384 on takes three, so the two-byte form
    // built next is right only between these bounds.
    ASSERT_LT(json.size(), 16384u);
    // For a length of 600 the low group is 88, stored as 0x80 | 88 = 0xD8, and the high group is
    // 600 >> 7 = 4. A reader gets 88 + 4 * 128 = 600.
    const std::string length =
        Bytes({static_cast<int>(0x80 | (json.size() & 0x7F)), static_cast<int>(json.size() >> 7)});

    EXPECT_EQ(ReadFile(SavePath()), kHeader + kStringRecord + length + json + kMessageEnd);
}

// The fixture was written by the store before each record declared its fields in one list. It loads
// as the record it holds and is written back byte for byte.
TEST_F(StoreTest, SaveFromAnEarlierVersion_LoadsAndIsRewrittenByteForByte) {
    const std::string fixturePath = std::string(HEXSTACK_FIXTURES_DIR) + "/save/data.dat";
    const std::string fixture = ReadFile(fixturePath);
    // ReadFile answers "<missing>" for a file it cannot read. Without this stop that text would be
    // written as the save and the test would fail later for a misleading reason.
    ASSERT_NE(fixture, "<missing>");
    WriteFile(SavePath(), fixture);

    DataControl* store = CreateStore();
    EXPECT_EQ(store->gameData, FixtureRecord(static_cast<float>(kStartTicks)));
    EXPECT_EQ(ErrorLines(), 0);
    // Saving stamps SaveTime from the clock. The fixture was saved at the same fixed time, so the
    // bytes can match; moving the clock before this call would break the comparison.
    store->SaveData();
    EXPECT_EQ(ReadFile(SavePath()), fixture);

    // The same round trip without the store: decoding, parsing and writing the text again must
    // lose nothing, including field order and number spelling.
    auto text = SaveFileFormat::Decode(fixture);
    ASSERT_TRUE(text);
    auto record = GameData::FromJsonText(*text);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ToJsonText(), *text);
}

TEST_F(StoreTest, Reload_GivesBackTheSameRecord) {
    WriteSave(FilledRecord());
    DataControl* store = CreateStore();
    GameData expected = FilledRecord();
    EXPECT_EQ(store->gameData, expected);

    // The record holds 37 of c_5, so 3 more make 40. Passing true saves at once, which is why no
    // SaveData call follows.
    store->AddResource("c_5", 3, true);
    expected.SetResource("c_5", 40);
    // Loading left SaveTime as it was in the file; the save just made stamped it, so the expected
    // record has to follow.
    expected.SaveTime = static_cast<float>(kStartTicks);
    // The store goes with its world, so the pointer above must not be used after this. What the
    // next store knows can come only from the files.
    world.reset();

    world = std::make_unique<engine::World>();
    world->scenes().CreateEmpty("Test");
    MessageManager::Ensure(*world);
    EXPECT_EQ(CreateStore()->gameData, expected);
    EXPECT_EQ(ErrorLines(), 0);
}

TEST_F(StoreTest, UnreadableSave_IsKeptBesideAndReplacedByANewPlayer) {
    // The fixed seed gives the same noise on each run. The first row expects a complaint about the
    // record type, which other bytes might not produce.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random() & 0xFF);
    const std::string valid = SaveFileFormat::Encode(FilledRecord().ToJsonText());

    struct Row {
        const char* name;
        std::string bytes;
        const char* reason;  // part of the error line
    };
    // The rows go from the outside in: the byte layout, then the JSON text, then the fields. The
    // half cut lands inside the text because just 24 bytes (17 header, 5 record start, 2 length)
    // come before it, and dropping the last byte removes the message end alone.
    const Row rows[] = {
        {"random bytes", noise, "record type"},
        {"empty file", "", "empty file"},
        {"cut in the text", valid.substr(0, valid.size() / 2), "truncated string"},
        {"no message end", valid.substr(0, valid.size() - 1), "message end"},
        {"text is not JSON", SaveFileFormat::Encode("{\"LevelIndex\":"), "not valid JSON"},
        {"JSON is not an object", SaveFileFormat::Encode("[1,2,3]"), "not an object"},
        {"field of the wrong type", SaveFileFormat::Encode(R"({"LevelIndex":"three"})"), "LevelIndex"},
        {"nested record of the wrong type", SaveFileFormat::Encode(R"({"storyData":[true]})"), "storyData"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = std::make_unique<engine::World>();
        world->scenes().CreateEmpty("Test");
        MessageManager::Ensure(*world);
        // Leftovers from the row before would change the result: a set-aside file with the same
        // time stamp pushes the next one to a name ending in -2, and an older generation could be
        // loaded instead of a new player.
        for (const std::string& name : engine::Files::ListDir(dir.Path())) engine::Files::Remove(dir / name);
        WriteFile(SavePath(), row.bytes);
        engine::Log::Clear();

        DataControl* store = CreateStore();
        EXPECT_EQ(store->gameData, NewPlayer());
        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_EQ(engine::Log::Count(row.reason, engine::LogLevel::Error), 1);
        EXPECT_EQ(ReadFile(dir / "data.dat.bad-20240517093015"), row.bytes);
        // Read from disk without the store, so the replacement must already be written when
        // creation returns. An empty optional never equals a record, so an unreadable file fails
        // here too.
        EXPECT_EQ(SavedRecord(), NewPlayer());
    }
}

TEST_F(StoreTest, UnreadableSave_SecondFailureInTheSameSecondKeepsBothFiles) {
    WriteFile(dir / "data.dat.bad-20240517093015", "older");
    // These bytes are no record, so the store sets them aside. The name for this second is already
    // taken, and reusing it would destroy the older file.
    WriteFile(SavePath(), "newer");
    CreateStore();
    EXPECT_EQ(ReadFile(dir / "data.dat.bad-20240517093015"), "older");
    EXPECT_EQ(ReadFile(dir / "data.dat.bad-20240517093015-2"), "newer");
}

TEST_F(StoreTest, ShortSaveOverALongerOne_LoadsDespiteTheOldTail) {
    // Earlier versions wrote the new record over the old file without truncating it.
    const std::string longSave = SaveFileFormat::Encode(FilledRecord().ToJsonText());
    GameData small;
    small.LevelIndex = 2;
    small.resources = {{"c_1", 5}};
    const std::string shortSave = SaveFileFormat::Encode(small.ToJsonText());
    ASSERT_LT(shortSave.size(), longSave.size());
    WriteFile(SavePath(), longSave);
    {
        // Opening with both in and out keeps the old content; out alone would empty the file
        // first. The block closes the stream, so the bytes are on the file before it is read
        // again.
        std::fstream f(SavePath(), std::ios::in | std::ios::out | std::ios::binary);
        f.write(shortSave.data(), static_cast<std::streamsize>(shortSave.size()));
    }
    ASSERT_EQ(ReadFile(SavePath()).size(), longSave.size());

    DataControl* store = CreateStore();
    // The length prefix and the message end tell the reader where the record stops, so the rest of
    // the long save is ignored.
    EXPECT_EQ(store->gameData, small);
    EXPECT_EQ(ErrorLines(), 0);
    // Our own saves replace the whole file.
    store->SaveData();
    EXPECT_EQ(ReadFile(SavePath()).size(), SaveFileFormat::Encode(store->gameData.ToJsonText()).size());
}

TEST_F(StoreTest, FailedSave_KeepsThePreviousFileAndTheChangeInMemory) {
    const std::string tmp = engine::Files::TempPathFor(SavePath());
    // One way to make a save fail. breakIt runs just before the save under test and mendIt right
    // after it, so the checks that follow see a working file system.
    struct Row {
        const char* name;
        std::function<void()> breakIt;
        std::function<void()> mendIt;
        bool previousStays;  // false where the obstacle takes the save's own place
        // True where breakIt itself occupies the temporary path, so the check for a leftover
        // temporary file is skipped.
        bool obstacleAtTemp;
    };
    // The lambdas below capture these by reference: breakIt stores the old values and mendIt puts
    // them back.
    struct rlimit oldLimit {};
    void (*oldHandler)(int) = nullptr;
    const Row rows[] = {
        {"temporary path taken by a folder", [&] { engine::Files::CreateDirectories(tmp); },
         [&] { engine::Files::Remove(tmp); }, true, true},
        {"disk full while writing",
         [&] {
             // A file size limit makes the write stop part-way, as a full disk does.
             oldHandler = ::signal(SIGXFSZ, SIG_IGN);
             ::getrlimit(RLIMIT_FSIZE, &oldLimit);
             struct rlimit small = oldLimit;
             // Only the soft limit drops, so the process may raise it again afterwards. Forty
             // bytes let the write begin and stop it inside the text.
             small.rlim_cur = 40;
             ::setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] {
             ::setrlimit(RLIMIT_FSIZE, &oldLimit);
             ::signal(SIGXFSZ, oldHandler);
         },
         true, false},
        // The temporary file is complete when these fail; the previous save must still be there.
        {"closing the finished temporary file fails",
         [] { engine::Files::InjectFaultForTests(engine::Files::FaultStep::kClose); },
         [] { engine::Files::InjectFaultForTests(engine::Files::FaultStep::kNone); }, true, false},
        {"rename refused with the previous save in place",
         [] { engine::Files::InjectFaultForTests(engine::Files::FaultStep::kRename); },
         [] { engine::Files::InjectFaultForTests(engine::Files::FaultStep::kNone); }, true, false},
        {"rename refused: the save's path is a folder",
         [&] {
             // The save is replaced by a folder with another folder inside, and a file cannot be
             // renamed onto that. The previous save is gone here, hence previousStays is false.
             engine::Files::Remove(SavePath());
             engine::Files::CreateDirectories(SavePath() + "/keep");
         },
         [&] {
             engine::Files::Remove(SavePath() + "/keep");
             engine::Files::Remove(SavePath());
         },
         false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        world.reset();
        world = std::make_unique<engine::World>();
        world->scenes().CreateEmpty("Test");
        MessageManager::Ensure(*world);
        engine::Files::Remove(SavePath());
        DataControl* store = CreateStore();
        store->AddResource("c_5", 10, true);
        const std::string previous = ReadFile(SavePath());
        engine::Log::Clear();

        row.breakIt();
        // Memory goes from 10 to 15 while the file should still say 10. The failed save must not
        // take the change back.
        store->AddResource("c_5", 5, true);
        row.mendIt();

        EXPECT_EQ(ErrorLines(), 1);
        EXPECT_TRUE(store->LastSaveFailed());
        EXPECT_EQ(store->GetResource("c_5"), 15);
        if (row.previousStays) {
            EXPECT_EQ(ReadFile(SavePath()), previous);
            ASSERT_TRUE(SavedRecord());
            EXPECT_EQ(SavedRecord()->GetResource("c_5"), 10);
        }
        if (!row.obstacleAtTemp) {
            EXPECT_FALSE(engine::Files::Exists(tmp));  // the half-written file is gone
        }

        // Going to the background writes what the failed save could not.
        world->SendAppPause(true);
        EXPECT_FALSE(store->LastSaveFailed());
        ASSERT_TRUE(SavedRecord());
        EXPECT_EQ(SavedRecord()->GetResource("c_5"), 15);
    }
}
