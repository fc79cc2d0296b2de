// Lives and unlimited energy when the player changes the device clock: time that did not pass is
// never paid, a clock moved back never takes away what the player holds, and a real absence still
// pays as the catch-up always did (EnergySystemTest).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/Log.h"
#include "progress/StoreFixture.h"
#include "progress/energy/CounterEnergy.h"
#include "progress/energy/EnergySystem.h"

using namespace progress_test;
using engine::DateTime;
using engine::TimeSpan;

namespace {

// Replays scripts of clock changes, restarts and lost lives against a real store and energy
// service, and checks lives and unlimited minutes after every step. A table row seeds a save, Open
// builds the store, the EnergySystem and a countdown on top of it, and Run turns a Step into one
// action. The fixture's clock has two moves: Advance for time that really passes and
// MoveDeviceClock for a changed device setting. That clock outlives the world, so Close, a clock
// move and Open together play an absence.
constexpr const char* kInfinite = "c_2";
constexpr const char* kEnergy = "c_3";
constexpr float kRate = 1800;  // 30 minutes a life
constexpr double kDay = 86400;

enum class Do {
    Pass,        // real time passes while the game runs (seconds)
    MoveClock,   // the player moves the device clock while the game runs (seconds)
    LoseLife,    // a lost level taken: UseEnergy(1)
    ClosedMove,  // the game is closed, the clock is moved (seconds), the game starts again
    Away,        // the game is closed for a while (seconds) and starts again
};

struct Step {
    Do what;
    // LoseLife ignores this value. With ClosedMove or Away, 0 makes a plain restart with no clock
    // change.
    double seconds;
    int lives;             // after the step
    int unlimitedMinutes;  // after the step: whole minutes left, rounded up (0 when none runs)
};

const char* Name(Do d) {
    switch (d) {
        case Do::Pass:
            return "pass";
        case Do::MoveClock:
            return "move clock";
        case Do::LoseLife:
            return "lose a life";
        case Do::ClosedMove:
            return "closed, clock moved";
        case Do::Away:
            return "closed, away";
    }
    return "?";
}

class EnergyClock : public StoreTest {
  protected:
    // The store and the energy service with a countdown on screen, as the home screen has them.
    void Open() {
        store = CreateStore();
        {
            engine::World::BuildScope scope(*world);
            energy = world->Create("Energy")->Add<EnergySystem>();
            // Set before the first frame runs, so the countdown never ticks with another rate.
            energy->regenRate = kRate;
        }
        Frames(1);
        auto* countdown = world->Create("Countdown")->Add<CounterEnergy>();
        countdown->isCounterEnergy = true;
        Frames(1);
    }
    void Close() {
        // The quit message goes out while the components are still alive to act on it; after the
        // reset nobody would hear it.
        world->SendAppQuit();
        // The old world ends before the new one is built, so two worlds never exist side by side.
        // From here until Open runs, energy still points into the destroyed world and must not be
        // used.
        world.reset();
        world = std::make_unique<engine::World>();
        scene = world->scenes().CreateEmpty("Test");
        // A new world knows no scenes. These names get empty builders, so loading one of them
        // succeeds and adds no objects of its own.
        for (const char* name : {"Game", "Home", SceneController::LOADING_SCENE})
            world->scenes().Register(name, [](engine::World&, engine::Scene&) {});
        MessageManager::Ensure(*world);
        world->Create("SceneController")->Add<SceneController>();
    }
    int UnlimitedMinutes() const {
        if (!energy->IsInfiniteAvailable()) return 0;
        // The small subtraction absorbs floating-point noise: a remainder a hair above 30 minutes
        // would otherwise round up to 31. A real last second still counts, as 1 s is 0.0167
        // minutes and gives 1.
        return static_cast<int>(std::ceil(energy->GetRemainingInfinite().TotalSeconds() / 60 - 1e-9));
    }
    void Run(const Step& s) {
        switch (s.what) {
            case Do::Pass:
                // The whole span passes in one jump, so a single frame has to settle everything
                // that fell due in it.
                clock->Advance(TimeSpan::FromSeconds(s.seconds));
                Frames(1);
                break;
            case Do::MoveClock:
                clock->MoveDeviceClock(TimeSpan::FromSeconds(s.seconds));
                Frames(1);
                break;
            case Do::LoseLife:
                energy->UseEnergy(1);
                Frames(1);
                break;
            case Do::ClosedMove:
            case Do::Away:
                Close();
                // The clock changes between Close and Open, so the running game sees no jump; the
                // new service has only the save and the current time to go by.
                if (s.what == Do::Away)
                    clock->Advance(TimeSpan::FromSeconds(s.seconds));
                else
                    clock->MoveDeviceClock(TimeSpan::FromSeconds(s.seconds));
                Open();
                break;
        }
    }

    DataControl* store = nullptr;
    EnergySystem* energy = nullptr;
};

}  // namespace

TEST_F(EnergyClock, ClockChangesNeitherGrantNorWipe) {
    struct Row {
        const char* what;
        // Below five lives the anchor decides when the next one is due: anchor plus 1800 s.
        int lives;         // at the start, with the regeneration anchor at the start time
        int grantMinutes;  // unlimited minutes granted at the start
        std::vector<Step> steps;
    };
    // Rows probe the second before and the second of a change. In the first, 11 + 1788 = 1799 s
    // after the loss still shows 4 lives, and one more second gives 5. For closed clock changes at
    // 3 lives, an hour back leaves the anchor 3600 s ahead, more than an interval, so it is pulled
    // to now and 1800 s suffice. Ten minutes back is less than an interval, so the anchor stays
    // and the life takes 600 + 1800 = 2400 s. The 1 s correction likewise shifts the due time to
    // 1801 s.
    const Row rows[] = {
        {"full, clock back a day, a life lost, clock forward again: the life takes the full interval",
         5,
         0,
         {{Do::MoveClock, -kDay, 5, 0},
          {Do::LoseLife, 0, 4, 0},
          {Do::MoveClock, kDay, 4, 0},
          {Do::Pass, 11, 4, 0},
          {Do::Pass, kRate - 12, 4, 0},
          {Do::Pass, 1, 5, 0}}},
        {"60 unlimited minutes, clock back 2 minutes, restart: all 60 are kept",
         5,
         60,
         {{Do::MoveClock, -120, 5, 60},
          {Do::ClosedMove, 0, 5, 60},
          {Do::Pass, 1800, 5, 30},
          {Do::Pass, 1800, 5, 0}}},
        {"60 unlimited minutes, clock back 2 minutes while closed: kept from now",
         5,
         60,
         {{Do::ClosedMove, -120, 5, 60}, {Do::Pass, 3599, 5, 1}, {Do::Pass, 1, 5, 0}}},
        {"a life lost a day ahead, back to the true time: the next one after the interval",
         5,
         0,
         {{Do::MoveClock, kDay, 5, 0},
          {Do::LoseLife, 0, 4, 0},
          {Do::MoveClock, -kDay, 4, 0},
          {Do::Pass, kRate - 1, 4, 0},
          {Do::Pass, 1, 5, 0}}},
        {"the same, back to the true time while closed: the anchor comes back to now, across restarts",
         5,
         0,
         {{Do::MoveClock, kDay, 5, 0},
          {Do::LoseLife, 0, 4, 0},
          {Do::ClosedMove, -kDay, 4, 0},
          {Do::Pass, kRate - 1, 4, 0},
          {Do::Away, 0, 4, 0},
          {Do::Pass, 1, 5, 0}}},
        {"clock forward a day and back again while playing: nothing granted",
         3,
         0,
         {{Do::MoveClock, kDay, 3, 0},
          {Do::Pass, 60, 3, 0},
          {Do::MoveClock, -kDay, 3, 0},
          {Do::Pass, kRate - 61, 3, 0},
          {Do::Pass, 1, 4, 0}}},
        {"unlimited minutes are not used up by a clock moved forward while playing",
         5,
         60,
         {{Do::MoveClock, 2 * 3600, 5, 60}, {Do::Away, 0, 5, 60}, {Do::Pass, 600, 5, 50}}},
        {"clock back an hour while closed at 3 lives: the next life after one interval, not 90 minutes",
         3,
         0,
         {{Do::ClosedMove, -3600, 3, 0}, {Do::Pass, kRate - 1, 3, 0}, {Do::Pass, 1, 4, 0}}},
        {"clock back 10 minutes while closed (less than an interval): the anchor stays",
         3,
         0,
         {{Do::ClosedMove, -600, 3, 0}, {Do::Pass, kRate + 600 - 1, 3, 0}, {Do::Pass, 1, 4, 0}}},
        {"a real absence of 75 minutes at 2 lives still pays two, and the due third at once",
         2,
         0,
         {{Do::Away, 75 * 60, 5, 0}}},
        {"a small correction (1 s) is not a change: the countdown runs on",
         3,
         0,
         {{Do::MoveClock, -1, 3, 0}, {Do::Pass, kRate, 3, 0}, {Do::Pass, 1, 4, 0}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // gtest has already called SetUp once; tearing down first gives each row its own world,
        // save and clock.
        TearDown();
        SetUp();
        GameData d;
        d.SetResource(kEnergy, row.lives);
        // The save must exist before Open, because the store takes its lives and anchor from it
        // when it starts.
        d.lastUseHeartTime = clock->LocalNow().ToText();
        WriteSave(d);
        Open();
        if (row.grantMinutes) store->AddResource(kInfinite, row.grantMinutes, true);
        // Guards the starting point: if loading already changed the lives, the step results below
        // would mean nothing.
        ASSERT_EQ(store->GetResource(kEnergy), row.lives);
        int n = 0;
        for (const Step& s : row.steps) {
            SCOPED_TRACE(::testing::Message() << "step " << ++n << ": " << Name(s.what) << " " << s.seconds);
            Run(s);
            EXPECT_EQ(store->GetResource(kEnergy), s.lives);
            EXPECT_EQ(UnlimitedMinutes(), s.unlimitedMinutes);
            // Memory and save are compared separately, so a change that never reached the disk
            // fails here.
            EXPECT_EQ(SavedRecord()->GetResource(kEnergy), s.lives) << "saved as it is";
        }
    }
}

TEST_F(EnergyClock, AClockChangeWhilePlayingIsSavedAndLoggedOnce) {
    GameData d;
    d.SetResource(kEnergy, 3);
    // The anchor equals the fixture's start time, so both saved stamps can be checked as plain
    // text.
    d.lastUseHeartTime = "2024-05-17 09:30:15";
    WriteSave(d);
    Open();
    store->AddResource(kInfinite, 30, true);
    clock->MoveDeviceClock(TimeSpan(-2, 0, 0));
    // Several frames follow one move: the change must be noticed once and not again on later
    // frames.
    Frames(5);
    EXPECT_EQ(engine::Log::Count("the device clock moved by"), 1);
    auto saved = SavedRecord();
    ASSERT_TRUE(saved);
    // Both stamps move with the clock by the same two hours, 09:30:15 to 07:30:15, which keeps the
    // time left on the life and on the unlimited period unchanged.
    EXPECT_EQ(saved->lastUseHeartTime, "2024-05-17 07:30:15");
    EXPECT_EQ(saved->lastAddInfiniteHeartTime, "2024-05-17 07:30:15");
}
