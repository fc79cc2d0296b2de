// Lives ("c_3") and periods of unlimited energy ("c_2" minutes from lastAddInfiniteHeartTime). The
// balances and times live in the player store; this service owns the rules. One instance for the
// whole run; a second copy destroys itself.
//
// Regeneration has no timer of its own: the countdown on screen (CounterEnergy) grants the next
// unit when it is due, and the start-up step catches up on the time spent away.
//
// Stored times use DateTime's one text form. A time that cannot be read back counts as never set
// (logged once per text) and never grants energy: the start-up step restarts the clock from now.
//
// Changes of the device clock. Time that did not pass is never paid, and a clock moved back never
// takes away what the player holds:
// - while the game runs, local time that moves more or less than real time (Clock::Elapsed) is a
//   change of the clock, and both stored times move with it: a clock set back a day and forward
//   again grants nothing, and an unlimited period keeps its remaining time;
// - at start-up (the change happened while the game was closed) a regeneration anchor more than
//   one regenRate in the future is brought back to now, and an unlimited period whose start lies
//   in the future counts as starting now with all its minutes.
// The catch-up for time spent away is what the game always did: it cannot tell a real absence
// from a clock moved forward while it was closed.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "shell/Singleton.h"

class EnergySystem : public PersistentSingleton<EnergySystem> {
  public:
    static constexpr const char* ConfigResource = "Json/Energy";

    static constexpr float DefaultRegenRate = 15;
    float regenRate = DefaultRegenRate;  // seconds per regenerated unit; the scene sets the value in play
    int maxEnergy = 5;

    // The regenRate the content asks for ("Json/Energy", key "regenRate", seconds), or the class
    // default when the file is missing or the value is not a positive number (logged).
    static float RegenRateFromContent();

    // When the store first exists: a new player gets full energy and a fresh clock, a returning one
    // the units earned while away. No infinite period carries over a start-up. Runs once.
    void OnEnterSetupEnergy();
    // One unit per whole regenRate since lastUseHeartTime (counted in 32-bit float, as stored),
    // capped at maxEnergy. The anchor stays, so a countdown shown next finds a unit due at once. A
    // clock set back grants nothing.
    void RegenEnergyOnEntry();
    // One unit now; the clock restarts from now unless energy was already full.
    void RegenNewEnergy();
    // Spends energy unless an infinite period runs. A fresh regeneration clock starts when energy
    // was full or the last interval has already passed.
    void UseEnergy(int value);

    // A period runs while the minutes since lastAddInfiniteHeartTime are below "c_2". An unset or
    // unreadable time means no period; one in the future (clock set back) counts as now.
    bool IsInfiniteAvailable() const;
    // Zero when never started; negative once the period is over; all of "c_2" while the start lies
    // in the future.
    engine::TimeSpan GetRemainingInfinite() const;
    // regenRate minus the time since lastUseHeartTime; negative when a unit is overdue. A full
    // interval when the anchor is unset.
    engine::TimeSpan GetRemainingRecharge() const;
    // Starts a period now when none runs; called by the store before minutes are added to "c_2",
    // so a grant during a running period lengthens it. Saved with the store's next save.
    void SetFragInfiniteTimer();
    bool IsFullEnergy() const;
    void OnEnergyChangeStateInvoke();
    // lastUseHeartTime + regenRate for each missing unit (from now when the anchor is unset).
    engine::DateTime GetTimeUntilEnergyIsFull() const;
    // Asks the notification service for its lives-full reminder at GetTimeUntilEnergyIsFull(); it
    // drops times in the past or at night. Nothing is announced while lives are full.
    void PushNotificationFullLive();

    // True once the start-up step has run.
    bool IsSetUp() const { return setUp; }

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;

    // A stored time: nullopt for an empty or blank text (never set) and for one that cannot be read
    // back (`unreadable` then true).
    static std::optional<engine::DateTime> ParseStoredTime(const std::string& text,
                                                           bool* unreadable = nullptr);
    // The regeneration anchor as stored, or nullopt.
    std::optional<engine::DateTime> RegenAnchor() const;

    // Largest difference between local time and real time that is not taken for a change of the
    // device clock (frame jitter, small corrections the system makes on its own).
    static constexpr double ClockChangeToleranceSeconds = 2;

    // Moves both stored times by any change of the device clock since it last looked, and saves.
    // Runs every frame (the service's own step and the countdown's, whichever comes first).
    void FollowClockChanges();

  private:
    void TrySetUp();
    // Start-up: what a clock moved back while the game was closed left in the future.
    void BringBackFutureTimes(engine::DateTime now);
    // ParseStoredTime, logging each unreadable text once: displays read the times every frame.
    std::optional<engine::DateTime> ReadTime(const std::string& text, const char* field) const;

    bool setUp = false;
    bool appPaused = false;
    // Local time minus Clock::Elapsed() when last taken as right; a jump in it is a clock change.
    std::optional<engine::TimeSpan> clockBase;
    mutable std::set<std::string> loggedUnreadable;
};
