// The analytics journal on its own: what survives damage, removals and compaction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/analytics/EventJournal.h"
#include "engine/io/Files.h"
#include "support/TempDir.h"

using backend::EventJournal;
using backend::JournalEvent;
using testing_support::TempDir;

namespace {

// Name and first parameter come from `seq`, so a test can tell from the content which event it got
// back.
JournalEvent Event(std::uint64_t seq, int queue = 0) {
    JournalEvent e;
    e.seq = seq;
    e.queue = queue;
    e.item = backend::wire::EventItem(
        "ev" + std::to_string(seq),
        {backend::wire::Parameter("n", static_cast<int>(seq)), backend::wire::Parameter("text", "x\0y")});
    return e;
}

std::vector<std::uint64_t> Seqs(const EventJournal::Loaded& loaded) {
    std::vector<std::uint64_t> out;
    for (const auto& e : loaded.events) out.push_back(e.seq);
    return out;
}

// Ten events written, then the file's bytes.
std::string TenEvents(const TempDir& dir) {
    EventJournal journal;
    EventJournal::Loaded loaded;
    EXPECT_TRUE(journal.Open(dir / "j", &loaded));
    // Odd events go to queue 1 and even ones to queue 0, so a lost queue number would show.
    for (std::uint64_t s = 1; s <= 10; ++s) journal.Add(Event(s, s % 2));
    // Closed before the file is read, so the bytes are complete.
    journal.Close();
    return *engine::Files::ReadAll(dir / "j");
}

}  // namespace

TEST(EventJournal, EventsComeBackInOrderWithTheirQueueAndParameters) {
    TempDir dir;
    std::string bytes = TenEvents(dir);
    auto loaded = EventJournal::Parse(bytes);
    EXPECT_EQ(Seqs(loaded), (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(loaded.damaged, 0);
    // One above the highest number found, so new events don't reuse a number.
    EXPECT_EQ(loaded.nextSeq, 11u);
    // Index 2 is event 3, and 3 % 2 puts it in queue 1.
    EXPECT_EQ(loaded.events[2].queue, 1);
    EXPECT_EQ(loaded.events[2].item.eventName(), "ev3");
    ASSERT_EQ(loaded.events[2].item.parameters.size(), 2u);
    EXPECT_EQ(loaded.events[2].item.parameters[0].value, "3");
    // `bytes` is the length of the whole encoded record, not just of its payload.
    EXPECT_EQ(loaded.events[2].bytes, EventJournal::AddRecord(Event(3, 1)).size());
}

TEST(EventJournal, DamageLosesOnlyTheRecordsItTouches) {
    TempDir dir;
    std::string bytes = TenEvents(dir);
    // Used to aim the damage: 3 * record is the start of event 4, and 6 * record that of event 7.
    // The offsets only step over events with one-digit numbers, whose texts are equally long.
    std::size_t record = EventJournal::AddRecord(Event(1)).size();  // every record here has this size
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        std::vector<std::uint64_t> left;
        int damaged;
    };
    // After a bad record the reader must find the next good one by itself. The flipped length byte
    // shows it best: event 7 is lost but event 8 is still found, so a wrong length must not decide
    // where reading goes on. Trailing garbage counts as one damage although no event is lost.
    std::vector<Case> cases = {
        {"a torn last record",
         [&](std::string& b) { b.resize(b.size() - 5); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         1},
        {"a flipped payload byte",
         [&](std::string& b) { b[3 * record + 14] ^= 0x20; },
         {1, 2, 3, 5, 6, 7, 8, 9, 10},
         1},
        {"a flipped length byte",
         [&](std::string& b) { b[6 * record + 4] ^= 0x01; },
         {1, 2, 3, 4, 5, 6, 8, 9, 10},
         1},
        {"a flipped magic byte", [&](std::string& b) { b[0] ^= 0xFF; }, {2, 3, 4, 5, 6, 7, 8, 9, 10}, 1},
        {"a torn tail and a flipped byte",
         [&](std::string& b) {
             // Cuts event 10 and then hits event 2: two separate places, so `damaged` is 2.
             b.resize(b.size() - 1);
             b[record + 20] ^= 0x40;
         },
         {1, 3, 4, 5, 6, 7, 8, 9},
         2},
        {"garbage appended",
         [&](std::string& b) { b += "not a record at all"; },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
         1},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so damage doesn't add up.
        std::string damaged = bytes;
        c.damage(damaged);
        auto loaded = EventJournal::Parse(damaged);
        EXPECT_EQ(Seqs(loaded), c.left) << c.what;
        EXPECT_EQ(loaded.damaged, c.damaged) << c.what;
    }
}

TEST(EventJournal, RemovalsAndCompactionKeepOnlyTheLiveEvents) {
    TempDir dir;
    EventJournal journal;
    EventJournal::Loaded loaded;
    ASSERT_TRUE(journal.Open(dir / "j", &loaded));
    EXPECT_TRUE(loaded.events.empty()) << "a missing file is an empty journal";
    std::vector<JournalEvent> events;
    for (std::uint64_t s = 1; s <= 6; ++s) {
        // Kept in a vector because Rewrite() takes pointers to events. They are taken only after
        // the loop, since push_back may move the elements.
        events.push_back(Event(s));
        journal.Add(events.back());
    }
    journal.Remove({2, 4});
    journal.Remove({99});  // unknown: nothing
    // Read while the journal is still open, so additions and removals must reach the file without
    // Close().
    auto now = EventJournal::Parse(*engine::Files::ReadAll(dir / "j"));
    EXPECT_EQ(Seqs(now), (std::vector<std::uint64_t>{1, 3, 5, 6}));
    EXPECT_EQ(now.nextSeq, 7u);

    // Elements 0 and 4 are events 1 and 5. Events 3 and 6 were still live, but what isn't passed
    // here is dropped.
    ASSERT_TRUE(journal.Rewrite({&events[0], &events[4]}));
    // An addition after a rewrite must land behind the compacted records, in the new file.
    journal.Add(Event(7));
    auto compacted = EventJournal::Parse(*engine::Files::ReadAll(dir / "j"));
    EXPECT_EQ(Seqs(compacted), (std::vector<std::uint64_t>{1, 5, 7}));
    // The journal's own size count has to follow the rewrite as well as the addition.
    EXPECT_EQ(journal.FileBytes(), engine::Files::ReadAll(dir / "j")->size());
    ASSERT_TRUE(journal.Rewrite({}));
    EXPECT_EQ(engine::Files::ReadAll(dir / "j")->size(), 0u);
}
