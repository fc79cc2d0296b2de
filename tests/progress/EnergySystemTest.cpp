// Lives: start-up, catch-up, the countdown that regenerates while the game runs, spending, infinite
// periods, and the stored times that cannot be read.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/io/Log.h"
#include "engine/io/Paths.h"
#include "progress/StoreFixture.h"
#include "progress/energy/CounterEnergy.h"
#include "progress/energy/EnergySystem.h"

using namespace progress_test;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// The ids under which the save keeps both balances: c_3 holds lives, c_2 holds the minutes of the
// infinite period. An infinite period is therefore a minute count here plus a start time in
// lastAddInfiniteHeartTime.
constexpr const char* kInfinite = "c_2";
constexpr const char* kEnergy = "c_3";
// Seconds per life. A countdown left alone takes 150 minutes to go from zero to the full five.
constexpr float kRate = 1800;  // 30 minutes

// Puts an EnergySystem on top of the store fixture. The order matters in each test: set the clock,
// write the save, create the store, add the service, then run a frame, because the start-up step
// reads the clock and the store when that frame runs.
class Energy : public StoreTest {
  protected:
    // The fixture's clock: 2024-05-17 09:30:15.
    DateTime Now() const { return clock->LocalNow(); }

    // Adds the service without running a frame, so the caller can still see it before start-up.
    // The rate is set while the build scope is open, ahead of the first frame that could use it.
    EnergySystem* CreateEnergy(float rate = kRate) {
        engine::World::BuildScope scope(*world);
        EnergySystem* e = world->Create("Energy")->Add<EnergySystem>();
        e->regenRate = rate;
        return e;
    }
    // A store holding `energy` lives and this anchor, then the service, started.
    EnergySystem* StartWith(int energy, const std::string& anchor, const std::string& infiniteStart = "",
                            int infiniteMinutes = 0, float rate = kRate) {
        // The record goes to disk before CreateStore so that the store loads it as a returning
        // player's save. The single frame at the end runs the start-up step, so the caller gets a
        // service that has already done its catch-up and has already judged the infinite period.
        GameData d;
        d.SetResource(kEnergy, energy);
        d.SetResource(kInfinite, infiniteMinutes);
        d.lastUseHeartTime = anchor;
        d.lastAddInfiniteHeartTime = infiniteStart;
        WriteSave(d);
        store = CreateStore();
        EnergySystem* e = CreateEnergy(rate);
        Frames(1);
        return e;
    }
    // A countdown in energy mode on screen for one frame.
    CounterEnergy* ShowCountdown(bool energyMode = true) {
        // Exactly one of the two modes is switched on. Because a frame runs before returning, a
        // life that was already due has been granted by the time the caller looks at the store.
        auto* c = world->Create("Countdown")->Add<CounterEnergy>();
        c->isCounterEnergy = energyMode;
        c->isCounterInf = !energyMode;
        Frames(1);
        return c;
    }

    // A fresh world, store folder and clock for the next row of a table.
    void Fresh() {
        // Runs the fixture's own hooks by hand, in this order so that they stay paired with the
        // SetUp before and the TearDown after the test body. Pointers taken before the call, the
        // store member included, must not be used until they are assigned again.
        TearDown();
        SetUp();
    }

    // Not owned and not set by SetUp: a test fills it through StartWith or CreateStore before its
    // first use.
    DataControl* store = nullptr;
};

}  // namespace

// With no save on disk, start-up fills the lives to five and stamps both times with now. The
// infinite start is stamped although there are no minutes, so availability has to depend on the
// minutes as well as on the start.
TEST_F(Energy, NewPlayer_FullEnergyAnchorAtStartAndNoInfinitePeriod) {
    store = CreateStore();
    EnergySystem* energy = CreateEnergy();
    // Listening starts before the first frame, otherwise the one event raised by start-up would be
    // missed.
    EventRecorder recorder{GameEventType::OnEnergyChangeState};
    EXPECT_FALSE(energy->IsSetUp());
    Frames(1);
    ASSERT_TRUE(energy->IsSetUp());
    EXPECT_EQ(store->GetResource(kEnergy), 5);
    EXPECT_EQ(store->gameData.lastUseHeartTime, "2024-05-17 09:30:15");
    EXPECT_EQ(store->GetResource(kInfinite), 0);
    EXPECT_EQ(store->gameData.lastAddInfiniteHeartTime, "2024-05-17 09:30:15");
    EXPECT_FALSE(energy->IsInfiniteAvailable());
    EXPECT_TRUE(energy->IsFullEnergy());
    EXPECT_EQ(recorder.seen.size(), 1u);
    auto saved = SavedRecord();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->GetResource(kEnergy), 5);
    EXPECT_EQ(saved->lastUseHeartTime, "2024-05-17 09:30:15");
    Frames(3);
    EXPECT_EQ(recorder.seen.size(), 1u) << "the start-up step runs once";
}

// The service may exist before the store does. It tries again on later frames instead of giving
// up, and the first frame that finds a store completes the start-up.
TEST_F(Energy, StartUpWaitsForTheStoreMadeInALaterScene) {
    EnergySystem* energy = CreateEnergy();
    Frames(3);
    EXPECT_FALSE(energy->IsSetUp());
    store = CreateStore();
    Frames(1);
    EXPECT_TRUE(energy->IsSetUp());
    EXPECT_EQ(store->GetResource(kEnergy), 5);
}

// Two mechanisms share one anchor. Start-up grants the whole intervals since the anchor, capped at
// five, and leaves the anchor alone; the countdown then finds that anchor still overdue, grants
// one more life and moves it to now. Moving it is what stops a further grant on the next frame.
TEST_F(Energy, CatchUpAtStartUpThenTheCountdownGrantsTheDueUnit) {
    struct Row {
        const char* what;
        int energy;
        double secondsAway;  // negative: the anchor is in the future (clock set back)
        int afterStartUp;
        int afterCountdown;
        bool anchorRestarted;  // by the countdown's grant
    };
    // First row: 4500 s / 1800 s gives 2 whole intervals, so 2 lives become 4; the countdown adds
    // the fifth and restarts the anchor at 09:15. A row that reaches five at start-up keeps its
    // old anchor, as a full player is granted nothing. In the float row, neighbouring 32-bit
    // values near 3600 lie about 0.00024 apart, so a time 0.0001 short rounds up.
    const Row rows[] = {
        {"75 minutes hold two intervals; the third is due at once", 2, 75 * 60, 4, 5, true},
        {"29 minutes: nothing yet", 2, 29 * 60, 2, 2, false},
        {"exactly one interval", 2, 30 * 60, 3, 4, true},
        {"ten hours: capped at five", 0, 10 * 3600, 5, 5, false},
        {"years away", 1, 3 * 365.0 * 86400, 5, 5, false},
        // 3599.9999 s is 3600 in 32-bit float: two units, not one.
        {"counted in 32-bit float", 1, 3599.9999, 3, 4, true},
        {"full stays full", 5, 90 * 60, 5, 5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Start-up runs once per service, so each row needs a new one.
        Fresh();
        DateTime anchor(2024, 5, 17, 8, 0, 0);
        // Must come before StartWith, whose frame measures the time away against this clock.
        clock->SetLocal(anchor.AddSeconds(row.secondsAway));
        EnergySystem* energy = StartWith(row.energy, anchor.ToText());
        ASSERT_TRUE(energy->IsSetUp());
        EXPECT_EQ(store->GetResource(kEnergy), row.afterStartUp);
        EXPECT_EQ(store->gameData.lastUseHeartTime, anchor.ToText()) << "catch-up keeps the anchor";
        // Reads the record back from the save, which shows that catch-up stores the granted lives
        // and does not only change them in memory.
        EXPECT_EQ(SavedRecord()->GetResource(kEnergy), row.afterStartUp);

        ShowCountdown();
        EXPECT_EQ(store->GetResource(kEnergy), row.afterCountdown);
        EXPECT_EQ(store->gameData.lastUseHeartTime, row.anchorRestarted ? Now().ToText() : anchor.ToText());
        Frames(5);
        EXPECT_EQ(store->GetResource(kEnergy), row.afterCountdown)
            << "one unit per due interval, not per frame";
    }
}

// The grant falls due at exactly one interval: nothing at 29:59, one life at 30:00. The anchor
// then moves to 08:30:00, so the remaining time starts again from a full 30 minutes.
TEST_F(Energy, CountdownKeepsRegeneratingWhileShown) {
    clock->SetLocal(DateTime(2024, 5, 17, 8, 0, 0));
    EnergySystem* energy = StartWith(2, "2024-05-17 08:00:00");
    ShowCountdown();
    EXPECT_EQ(store->GetResource(kEnergy), 2);
    clock->Advance(TimeSpan(0, 29, 59));
    Frames(1);
    EXPECT_EQ(store->GetResource(kEnergy), 2);
    clock->Advance(TimeSpan(0, 0, 1));
    Frames(1);
    EXPECT_EQ(store->GetResource(kEnergy), 3);
    EXPECT_EQ(store->gameData.lastUseHeartTime, "2024-05-17 08:30:00");
    EXPECT_EQ(energy->GetRemainingRecharge(), TimeSpan(0, 30, 0));
}

// Spending keeps progress towards the next life: at 3 lives with 5 minutes gone, the player still
// waits only 25. The anchor moves to now if the player was full before spending, since no interval
// was running, or if more than one interval has passed. The limit is strict here, while the
// countdown already grants at exactly 30 minutes.
TEST_F(Energy, UseEnergy_RestartsTheClockOnlyWhenFullOrTheIntervalIsOver) {
    struct Row {
        const char* what;
        int energy;
        // Subtracted from now to get the anchor, so minus one hour puts the anchor an hour ahead.
        TimeSpan sinceAnchor;
        bool restarts;
    };
    const Row rows[] = {
        {"at full energy", 5, TimeSpan(0, 5, 0), true},
        {"at 3 with 5 minutes of 30 gone", 3, TimeSpan(0, 5, 0), false},
        {"exactly one interval is not more than one", 3, TimeSpan(0, 30, 0), false},
        {"an interval and a second", 3, TimeSpan(0, 30, 1), true},
        {"anchor in the future (clock set back)", 3, TimeSpan(-1, 0, 0), false},
    };
    // One service serves all the rows. No countdown is shown and no frame runs between them, so
    // UseEnergy alone can change what each row sets up.
    EnergySystem* energy = StartWith(5, "");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string anchor = (Now() - row.sinceAnchor).ToText();
        store->SetResource(kEnergy, row.energy, true);
        // Written to the record in memory after the balance was set. Finding the same text in the
        // saved record below shows that UseEnergy saves the anchor even when it does not move it.
        store->gameData.lastUseHeartTime = anchor;
        energy->UseEnergy(1);
        EXPECT_EQ(store->GetResource(kEnergy), row.energy - 1);
        EXPECT_EQ(store->gameData.lastUseHeartTime, row.restarts ? Now().ToText() : anchor);
        auto saved = SavedRecord();
        EXPECT_EQ(saved->GetResource(kEnergy), row.energy - 1);
        EXPECT_EQ(saved->lastUseHeartTime, store->gameData.lastUseHeartTime) << "the anchor is saved with it";
    }
}

// While a period runs, UseEnergy changes neither the lives nor the anchor, whatever the balance,
// zero included.
TEST_F(Energy, InfinitePeriod_SpendsNothing) {
    EnergySystem* energy = StartWith(5, "");
    store->AddResource(kInfinite, 30, true);
    ASSERT_TRUE(energy->IsInfiniteAvailable());
    for (int lives : {3, 1, 0}) {
        SCOPED_TRACE(lives);
        store->SetResource(kEnergy, lives, true);
        std::string anchor = store->gameData.lastUseHeartTime;
        energy->UseEnergy(1);
        EXPECT_EQ(store->GetResource(kEnergy), lives);
        EXPECT_EQ(store->gameData.lastUseHeartTime, anchor);
    }
    // Exactly the granted 30 minutes: the end moment itself no longer belongs to the period.
    clock->Advance(TimeSpan(0, 30, 0));
    EXPECT_FALSE(energy->IsInfiniteAvailable());
    // With no lives left the balance stops at zero and does not go to -1.
    energy->UseEnergy(1);
    EXPECT_EQ(store->GetResource(kEnergy), 0) << "once it is over, lives are spent again (none left)";
}

// A grant during a running period adds minutes and keeps the start: 10:00 with 30 + 15 minutes
// ends at 10:45. A grant after the end moves the start to now but still adds to the old total:
// 11:00 with 45 + 15 minutes ends at 12:00. Asking whether the period is over must therefore not
// clear the minutes; start-up is what clears them.
TEST_F(Energy, InfinitePeriod_GrantsLengthenARunningPeriodAndAddToStaleMinutes) {
    struct Step {
        int h, m;
        int grant;
        int endH, endM;  // expected end of the period
    };
    const Step steps[] = {
        {10, 0, 30, 10, 30},
        {10, 10, 15, 10, 45},
        // The period ended at 10:45; its 45 minutes are still counted when 15 more come at 11:00.
        {11, 0, 15, 12, 0},
    };
    EnergySystem* energy = StartWith(5, "");
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << s.h << ":" << s.m << " +" << s.grant);
        // The second step moves the clock back from 10:30, where the first one left it, to 10:10.
        // No frame runs in this loop, so only the grant and the queries see these times.
        clock->SetLocal(DateTime(2024, 5, 17, s.h, s.m, 0));
        store->AddResource(kInfinite, s.grant, true);
        DateTime end(2024, 5, 17, s.endH, s.endM, 0);
        EXPECT_EQ(Now() + energy->GetRemainingInfinite(), end);
        // Probes both sides of the end: one second before it the period is on, at the end it is
        // off and nothing remains.
        clock->SetLocal(end - TimeSpan(0, 0, 1));
        EXPECT_TRUE(energy->IsInfiniteAvailable());
        clock->SetLocal(end);
        EXPECT_FALSE(energy->IsInfiniteAvailable());
        EXPECT_EQ(energy->GetRemainingInfinite(), TimeSpan::Zero());
    }
    // 30 + 15 + 15: the queries made after each end took nothing off the balance.
    EXPECT_EQ(store->GetResource(kInfinite), 60);
}

// Start-up compares start plus minutes with now, 09:30:15. A start at 09:00 with 60 minutes runs
// until 10:00 and is left untouched; a start at 08:00 ended at 09:00, so its minutes go to zero
// and its start becomes now.
TEST_F(Energy, StartUp_EndsAFinishedPeriodAndKeepsARunningOne) {
    struct Row {
        const char* what;
        std::string start;
        int minutes;
        bool keeps;
        bool startsNow;  // the stored start afterwards is now (else as it was)
    };
    const Row rows[] = {
        {"running", "2024-05-17 09:00:00", 60, true, false},
        {"over", "2024-05-17 08:00:00", 60, false, true},
        {"never set", "", 60, false, true},
        // A clock set back while the game was closed takes nothing away: all the minutes from now.
        {"in the future (clock set back)", "2024-05-17 10:00:00", 600, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Fresh();
        // Lives are full, so regeneration plays no part in these rows.
        EnergySystem* energy = StartWith(5, "2024-05-17 09:00:00", row.start, row.minutes);
        EXPECT_EQ(energy->IsInfiniteAvailable(), row.keeps);
        EXPECT_EQ(store->GetResource(kInfinite), row.keeps ? row.minutes : 0);
        EXPECT_EQ(store->gameData.lastAddInfiniteHeartTime, row.startsNow ? Now().ToText() : row.start);
    }
}

// A time that cannot be parsed counts as never set: the anchor becomes now and is saved, and an
// infinite period without a readable start is dropped. The rows cover a wrong field order, missing
// seconds, and the right shape with impossible numbers. Each starts below five lives, so a wrongly
// granted one would show.
TEST_F(Energy, UnreadableStoredTimes_AreNeverSetLoggedOnceAndGrantNothing) {
    struct Row {
        const char* anchor;
        const char* infiniteStart;
        int energy;
        int infiniteMinutes;
    };
    const Row rows[] = {
        {"17/05/2024 08:00:00", "2024-05-17 09:00:00", 2, 0},
        {"2024-05-17 08:00", "tomorrow", 0, 600},
        {"2024-13-40 99:99:99", "17.05.2024", 4, 30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.anchor);
        Fresh();
        EnergySystem* energy = StartWith(row.energy, row.anchor, row.infiniteStart, row.infiniteMinutes);
        EXPECT_EQ(store->GetResource(kEnergy), row.energy) << "no lives granted";
        EXPECT_EQ(store->gameData.lastUseHeartTime, Now().ToText()) << "a fresh clock from now";
        EXPECT_EQ(SavedRecord()->lastUseHeartTime, Now().ToText());
        EXPECT_FALSE(energy->IsInfiniteAvailable());
        ShowCountdown();
        Frames(30);
        EXPECT_EQ(store->GetResource(kEnergy), row.energy) << "the countdown starts a full interval";
        EXPECT_EQ(engine::Log::Count(std::string("cannot read lastUseHeartTime '") + row.anchor), 1);
        // Puts the bad text back after start-up has replaced it. Thirty more frames read it, yet
        // the log count stays at one and the remaining time falls back to one full interval.
        store->gameData.lastUseHeartTime = row.anchor;  // read every frame by a display
        Frames(30);
        EXPECT_EQ(engine::Log::Count(std::string("cannot read lastUseHeartTime '") + row.anchor), 1);
        EXPECT_EQ(energy->GetRemainingRecharge(), TimeSpan::FromSeconds(kRate));
    }
}

// Both stored times end up six hours ahead of the clock. The infinite period is held to its
// granted 30 minutes and does not grow by the six hours, while the next life stays more than one
// interval away.
TEST_F(Energy, ClockSetBackUnseen_GrantsNothingAndTakesNothing) {
    clock->SetLocal(DateTime(2024, 5, 17, 12, 0, 0));
    EnergySystem* energy = StartWith(1, "2024-05-17 12:00:00");
    store->AddResource(kInfinite, 30, true);
    // Moved without the game seeing a change (no frame in between): both times lie ahead.
    clock->SetLocal(DateTime(2024, 5, 17, 6, 0, 0));
    EXPECT_TRUE(energy->IsInfiniteAvailable()) << "the period is the player's";
    EXPECT_EQ(energy->GetRemainingInfinite(), TimeSpan(0, 30, 0));
    ShowCountdown();
    Frames(10);
    EXPECT_EQ(store->GetResource(kEnergy), 1);
    EXPECT_GT(energy->GetRemainingRecharge(), TimeSpan::FromSeconds(kRate));
    // A catch-up with the clock still back grants nothing either.
    energy->RegenEnergyOnEntry();
    // Dividing the elapsed time by the rate gives -21600 / 1800 = -12 units here, so a negative
    // count must not be added to the balance.
    EXPECT_EQ(store->GetResource(kEnergy), 1);
}

// The result is anchor + (5 - lives) * 30 minutes, independent of now: with no lives, 09:00 plus
// 150 minutes is 11:30. At full lives it is the anchor itself, which may lie in the past, so
// callers can't take the result for a future time.
TEST_F(Energy, TimeUntilFull_CountsTheMissingUnitsFromTheAnchor) {
    EnergySystem* energy = StartWith(5, "");
    struct Row {
        int energy;
        DateTime full;
    };
    // Set after start-up, so that catch-up doesn't act on it.
    store->gameData.lastUseHeartTime = "2024-05-17 09:00:00";
    const Row rows[] = {
        {5, DateTime(2024, 5, 17, 9, 0, 0)},
        {4, DateTime(2024, 5, 17, 9, 30, 0)},
        {0, DateTime(2024, 5, 17, 11, 30, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.energy);
        store->SetResource(kEnergy, row.energy, false);
        EXPECT_EQ(energy->GetTimeUntilEnergyIsFull(), row.full);
    }
}

// Energy mode prints the minutes within the hour, infinite mode the total minutes: 1:05:00 gives
// 05:00 and 65:00, and two days give 00:00 and 2880:00. Both cut fractions instead of rounding, so
// 59.9 s reads 00:59, and both show a negative span as zero.
TEST_F(Energy, CounterTexts_EnergyModeDropsHoursInfiniteModeCountsMinutes) {
    struct Row {
        TimeSpan span;
        const char* energyText;
        const char* infiniteText;
    };
    const Row rows[] = {
        {TimeSpan(1, 5, 0), "05:00", "65:00"},           {TimeSpan(1, 30, 0), "30:00", "90:00"},
        {TimeSpan(0, 29, 59), "29:59", "29:59"},         {TimeSpan(0, 0, 0), "00:00", "00:00"},
        {TimeSpan::FromSeconds(59.9), "00:59", "00:59"}, {TimeSpan(0, 0, -5), "00:00", "00:00"},
        {TimeSpan(2, 0, 0, 0), "00:00", "2880:00"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.span.ToText());
        EXPECT_EQ(CounterEnergy::FormatEnergy(row.span), row.energyText);
        EXPECT_EQ(CounterEnergy::FormatInfinite(row.span), row.infiniteText);
    }
}

// Five of the 30 minutes have passed since 08:55, hence 25:00. The infinite period is already
// running in both rows, and the energy label still shows its own countdown.
TEST_F(Energy, CounterLabels_ShowTheLiveSpans) {
    clock->SetLocal(DateTime(2024, 5, 17, 9, 0, 0));
    StartWith(3, "2024-05-17 08:55:00");
    store->AddResource(kInfinite, 65, true);
    engine::Object* canvas = world->Create("Canvas");
    struct Row {
        bool energyMode;
        const char* text;
    };
    for (const Row& row : {Row{true, "25:00"}, Row{false, "65:00"}}) {
        SCOPED_TRACE(row.text);
        engine::ui::Text* label = nullptr;
        {
            // The label and the mode are connected while the scope is open, so the counter is
            // complete before the frame that writes its text.
            engine::World::BuildScope scope(*world);
            engine::Object* o = world->Create(row.energyMode ? "Energy" : "Infinite", canvas);
            label = o->Add<engine::ui::Text>();
            auto* counter = o->Add<CounterEnergy>();
            counter->isCounterEnergy = row.energyMode;
            counter->isCounterInf = !row.energyMode;
            counter->text = label;
        }
        Frames(1);
        EXPECT_EQ(label->text, row.text);
    }
}

// The event is raised again on each frame after the end: three frames, three events. A listener
// therefore has to cope with repeats.
TEST_F(Energy, InfiniteCountdown_AnnouncesTheEndEveryFrameUntilHidden) {
    EnergySystem* energy = StartWith(5, "");
    store->AddResource(kInfinite, 1, true);
    ShowCountdown(false);
    // Created only now, so the events from start-up and from the grant are not counted.
    EventRecorder recorder{GameEventType::OnEnergyChangeState};
    Frames(3);
    EXPECT_TRUE(recorder.seen.empty());
    clock->Advance(TimeSpan(0, 1, 0));
    EXPECT_FALSE(energy->IsInfiniteAvailable());
    Frames(3);
    EXPECT_EQ(recorder.seen.size(), 3u);
}

// Only a JSON number above zero is accepted; a missing file, another type, zero or a negative
// value gives the default. A rate of zero would otherwise end up as a divisor in the catch-up.
TEST_F(Energy, RegenRate_ComesFromTheContent) {
    TempDir content;
    std::filesystem::create_directories(content / "Json");
    struct Row {
        const char* what;
        std::optional<std::string> file;  // nullopt: no file
        float expected;
    };
    const Row rows[] = {
        {"a value", R"({"regenRate": 1200})", 1200},
        {"fractional", R"({"regenRate": 0.5})", 0.5f},
        {"no file", std::nullopt, EnergySystem::DefaultRegenRate},
        {"zero", R"({"regenRate": 0})", EnergySystem::DefaultRegenRate},
        {"negative", R"({"regenRate": -30})", EnergySystem::DefaultRegenRate},
        {"text", R"({"regenRate": "1800"})", EnergySystem::DefaultRegenRate},
        {"not JSON", "regenRate=1800", EnergySystem::DefaultRegenRate},
    };
    engine::Paths::SetContentPath(content.Path());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Removes the previous row's file, without which the row that has none would read a
        // leftover.
        std::filesystem::remove(content / "Json/Energy.json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the rate is read.
        if (row.file) std::ofstream(content / "Json/Energy.json") << *row.file;
        EXPECT_FLOAT_EQ(EnergySystem::RegenRateFromContent(), row.expected);
    }
    // The content path is global state, so it is put back for the check below and for the tests
    // that run later.
    engine::Paths::SetContentPath("");
    EXPECT_FLOAT_EQ(EnergySystem::RegenRateFromContent(), 1800) << "the packaged content: 30 minutes a life";
}
