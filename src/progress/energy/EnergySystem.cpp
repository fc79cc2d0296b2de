/*
 * Grants lives by elapsed time and runs the unlimited-energy period, both worked out from two
 * stored local times and the store's counts. Setup waits for the store, corrects times lying in
 * the future, pays for the time away once and closes a finished period. After that each frame
 * watches for clock changes and shifts both stored times with them, so waits keep their length.
 * Spending, regenerating and the remaining-time queries read the same two times, and a blank or
 * unreadable one counts as unset. On pause the moment of full lives goes to the notifications.
 */
#include "progress/energy/EnergySystem.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "engine/time/Clock.h"
#include "notifications/NotificationManager.h"
#include "progress/store/DataControl.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"

using Item = Constants::Item;

namespace {

bool IsBlank(const std::string& text) {
    for (unsigned char c : text)
        if (!std::isspace(c)) return false;
    return true;
}

nlohmann::json EnergySection(engine::World&) {
    EnergySystem* energy = EnergySystem::Instance();
    DataControl* store = DataControl::Instance();
    if (!energy || !store) return nullptr;
    const GameData& d = store->gameData;
    nlohmann::json out;
    out["energy"] = d.GetResource(Item::HEART);
    out["maxEnergy"] = energy->maxEnergy;
    out["regenRate"] = energy->regenRate;
    out["setUp"] = energy->IsSetUp();
    out["full"] = energy->IsFullEnergy();
    out["anchor"] = d.lastUseHeartTime;
    out["remainingRechargeSeconds"] = energy->GetRemainingRecharge().TotalSeconds();
    out["fullAt"] = energy->GetTimeUntilEnergyIsFull().ToText();
    out["infinite"] = {{"running", energy->IsInfiniteAvailable()},
                       {"minutes", d.GetResource(Item::INFINITE_LIFE)},
                       {"start", d.lastAddInfiniteHeartTime},
                       {"remainingSeconds", energy->GetRemainingInfinite().TotalSeconds()}};
    return out;
}

}  // namespace

float EnergySystem::RegenRateFromContent() {
    const float fallback = DefaultRegenRate;
    auto text = engine::Resources::LoadText(ConfigResource);
    if (!text) {
        engine::Log::Warning(std::string("energy: no ") + ConfigResource + "; regenerating one life every " +
                             std::to_string(fallback) + " s");
        return fallback;
    }
    // Exceptions are off here: malformed text gives a discarded value, which is not an object and
    // so ends in the fallback below.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    auto it = doc.is_object() ? doc.find("regenRate") : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_number() || !(it->get<double>() > 0) ||
        !std::isfinite(it->get<double>())) {
        engine::Log::Warning(std::string("energy: ") + ConfigResource +
                             " needs \"regenRate\", a positive number of seconds; using " +
                             std::to_string(fallback));
        return fallback;
    }
    return it->get<float>();
}

std::optional<engine::DateTime> EnergySystem::ParseStoredTime(const std::string& text, bool* unreadable) {
    if (unreadable) *unreadable = false;
    if (IsBlank(text)) return std::nullopt;
    auto t = engine::DateTime::Parse(text);
    if (!t && unreadable) *unreadable = true;
    return t;
}

std::optional<engine::DateTime> EnergySystem::ReadTime(const std::string& text, const char* field) const {
    bool unreadable = false;
    auto t = ParseStoredTime(text, &unreadable);
    // The countdowns read these times every frame; the set lets each pair of field and text be
    // logged just once.
    if (unreadable && loggedUnreadable.insert(std::string(field) + "\n" + text).second)
        engine::Log::Warning(std::string("energy: cannot read ") + field + " '" + text +
                             "'; treated as never set");
    return t;
}

std::optional<engine::DateTime> EnergySystem::RegenAnchor() const {
    DataControl* store = DataControl::Instance();
    if (!store) return std::nullopt;
    return ReadTime(store->gameData.lastUseHeartTime, "lastUseHeartTime");
}

void EnergySystem::OnCreate() {
    PersistentSingleton<EnergySystem>::OnCreate();
    if (IsDuplicate()) return;
    engine::Inspector::AddSection("energy", EnergySection);
}

// The service is made with the first scene, before the store's scene; it sets up as soon as the
// store exists.
void EnergySystem::OnStart() {
    TrySetUp();
}

void EnergySystem::OnFrame() {
    if (!setUp)
        TrySetUp();
    else
        FollowClockChanges();
}

namespace {
// Local time minus running time: it stays nearly constant while the clock runs normally and jumps
// by the amount the clock is set.
engine::TimeSpan ClockBase() {
    return (engine::Clock::LocalNow() - engine::DateTime()) - engine::Clock::Elapsed();
}
}  // namespace

void EnergySystem::FollowClockChanges() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    engine::TimeSpan base = ClockBase();
    if (!clockBase) {
        clockBase = base;
        return;
    }
    // Setting the clock an hour forward raises the base by 3600 s; both stored times move by 3600
    // s too, so a life due in 200 s is still due in 200 s. A change within the tolerance leaves
    // clockBase alone, so small drifts add up until they pass it.
    engine::TimeSpan moved = base - *clockBase;
    if (std::fabs(moved.TotalSeconds()) <= ClockChangeToleranceSeconds) return;
    clockBase = base;
    GameData& d = store->gameData;
    bool changed = false;
    for (std::string* field : {&d.lastUseHeartTime, &d.lastAddInfiniteHeartTime}) {
        if (auto t = ParseStoredTime(*field)) {
            *field = (*t + moved).ToText();
            changed = true;
        }
    }
    engine::Log::Info("energy: the device clock moved by " + std::to_string(moved.TotalSeconds()) +
                      " s; the life and unlimited-energy clocks move with it");
    if (changed) {
        store->SaveData();
        OnEnergyChangeStateInvoke();
    }
}

void EnergySystem::BringBackFutureTimes(engine::DateTime now) {
    // The store must exist here; the caller has tested it. An anchor up to one regenRate ahead is
    // kept: at 600 s, one lying 500 s ahead stays and one 700 s ahead becomes now.
    GameData& d = DataControl::Instance()->gameData;
    if (auto anchor = ParseStoredTime(d.lastUseHeartTime);
        anchor && (*anchor - now).TotalSeconds() > static_cast<double>(regenRate)) {
        engine::Log::Info("energy: the regeneration anchor " + d.lastUseHeartTime +
                          " lies more than one life ahead (the clock was set back); it restarts now");
        d.lastUseHeartTime = now.ToText();
    }
    if (auto start = ParseStoredTime(d.lastAddInfiniteHeartTime);
        start && *start > now && d.GetResource(Item::INFINITE_LIFE) > 0) {
        engine::Log::Info("energy: the unlimited-energy period starts in the future (" +
                          d.lastAddInfiniteHeartTime +
                          ", the clock was set back); its minutes count from now");
        d.lastAddInfiniteHeartTime = now.ToText();
    }
}

void EnergySystem::TrySetUp() {
    if (Instance() == this && DataControl::Instance()) OnEnterSetupEnergy();
}

void EnergySystem::OnAppPause(bool paused) {
    // Kept for UseEnergy, which sends the reminder again for a life spent while paused. Before
    // setup the balance does not yet include the time away, so no reminder goes out.
    appPaused = paused;
    if (paused && setUp) PushNotificationFullLive();
}

void EnergySystem::OnEnterSetupEnergy() {
    DataControl* store = DataControl::Instance();
    if (!store || setUp) return;  // a second catch-up would pay the same away time twice
    setUp = true;
    GameData& d = store->gameData;
    engine::DateTime now = engine::Clock::LocalNow();
    clockBase = ClockBase();
    BringBackFutureTimes(now);

    // A blank anchor marks a first run: a full set of lives is added and the clock starts now.
    if (IsBlank(d.lastUseHeartTime)) {
        d.lastUseHeartTime = now.ToText();
        store->AddResource(Item::HEART, maxEnergy, true);
    } else {
        if (!ReadTime(d.lastUseHeartTime, "lastUseHeartTime")) {
            // Unreadable: a fresh clock from now. The balance stays as it was (nothing granted).
            d.lastUseHeartTime = now.ToText();
        }
        RegenEnergyOnEntry();
    }

    // The minutes have to go to zero together with the new start: 30 left over from an ended
    // period would otherwise run again from now.
    if (!ReadTime(d.lastAddInfiniteHeartTime, "lastAddInfiniteHeartTime") || !IsInfiniteAvailable()) {
        d.lastAddInfiniteHeartTime = now.ToText();
        d.SetResource(Item::INFINITE_LIFE, 0);
    }
    OnEnergyChangeStateInvoke();
}

void EnergySystem::RegenEnergyOnEntry() {
    DataControl* store = DataControl::Instance();
    auto anchor = RegenAnchor();
    if (!store || !anchor) return;
    engine::TimeSpan elapsed = engine::Clock::LocalNow() - *anchor;
    if (elapsed < engine::TimeSpan::Zero()) return;  // clock set back
    float seconds = static_cast<float>(elapsed.TotalSeconds());
    // With a rate of 600 s, 1500 s away is 2.5 units and gives 2 lives. The comparison with
    // maxEnergy is done in float because converting a float beyond int's range is undefined.
    float units = std::floor(seconds / regenRate);
    int gained = 0;
    if (units >= static_cast<float>(maxEnergy))
        gained = maxEnergy;  // also years away, or a zero rate
    else if (units > 0)
        gained = static_cast<int>(units);  // NaN stays 0
    // Summed in long long so that a huge balance cannot overflow. The clamp also lowers a balance
    // already above maxEnergy.
    long long energy = static_cast<long long>(store->GetResource(Item::HEART)) + gained;
    if (energy > maxEnergy) energy = maxEnergy;
    if (energy < 0) energy = 0;
    store->SetResource(Item::HEART, static_cast<int>(energy), true);
}

void EnergySystem::RegenNewEnergy() {
    DataControl* store = DataControl::Instance();
    if (!store) return;
    // Below the maximum the next wait starts at this grant. The add does not depend on this test,
    // so the countdown checks IsFullEnergy before it calls.
    if (store->GetResource(Item::HEART) < maxEnergy)
        store->gameData.lastUseHeartTime = engine::Clock::LocalNow().ToText();
    store->AddResource(Item::HEART, 1, true);
}

void EnergySystem::UseEnergy(int value) {
    DataControl* store = DataControl::Instance();
    if (!store || IsInfiniteAvailable()) return;
    int energy = store->GetResource(Item::HEART);
    auto anchor = RegenAnchor();
    engine::DateTime now = engine::Clock::LocalNow();
    bool intervalPassed = !anchor || (now - *anchor).TotalSeconds() > regenRate;
    // While lives are full the anchor can be hours old; without a restart the life just spent
    // would be due again at once. Below the maximum a wait in progress keeps its anchor, so
    // spending another life does not lengthen it.
    if (intervalPassed || energy >= maxEnergy) store->gameData.lastUseHeartTime = now.ToText();
    store->UseResource(Item::HEART, value, true);
    // A life taken while going to the background (a lost level left that way) comes after our own
    // pause step: the reminder must count it.
    if (appPaused) PushNotificationFullLive();
}

bool EnergySystem::IsInfiniteAvailable() const {
    DataControl* store = DataControl::Instance();
    if (!store) return false;
    auto start = ReadTime(store->gameData.lastAddInfiniteHeartTime, "lastAddInfiniteHeartTime");
    if (!start) return false;
    engine::TimeSpan elapsed = engine::Clock::LocalNow() - *start;
    if (elapsed < engine::TimeSpan::Zero()) elapsed = engine::TimeSpan::Zero();  // clock set back
    return elapsed.TotalMinutes() < store->gameData.GetResource(Item::INFINITE_LIFE);
}

engine::TimeSpan EnergySystem::GetRemainingInfinite() const {
    DataControl* store = DataControl::Instance();
    if (!store) return engine::TimeSpan::Zero();
    auto start = ReadTime(store->gameData.lastAddInfiniteHeartTime, "lastAddInfiniteHeartTime");
    if (!start) return engine::TimeSpan::Zero();
    engine::DateTime now = engine::Clock::LocalNow();
    // A start in the future counts as now, matching IsInfiniteAvailable. A start 20 minutes ago
    // with 30 minutes stored leaves 10; a finished period gives a negative span.
    engine::DateTime end = std::min(*start, now).AddMinutes(store->gameData.GetResource(Item::INFINITE_LIFE));
    return end - now;
}

engine::TimeSpan EnergySystem::GetRemainingRecharge() const {
    engine::TimeSpan interval = engine::TimeSpan::FromSeconds(regenRate);
    auto anchor = RegenAnchor();
    // Without an anchor the result stays at the full interval and is never due. Otherwise it turns
    // negative once overdue, and the countdown grants a life at zero or below.
    if (!anchor) return interval;
    return (*anchor + interval) - engine::Clock::LocalNow();
}

void EnergySystem::SetFragInfiniteTimer() {
    DataControl* store = DataControl::Instance();
    // A running period keeps its start, so minutes added to the store lengthen it. The call
    // belongs before that addition: with a start 10 minutes old and no minutes stored, adding 30
    // first would make the period count as running with 20 left.
    if (!store || IsInfiniteAvailable()) return;
    store->gameData.lastAddInfiniteHeartTime = engine::Clock::LocalNow().ToText();
}

bool EnergySystem::IsFullEnergy() const {
    DataControl* store = DataControl::Instance();
    return store && store->GetResource(Item::HEART) >= maxEnergy;
}

void EnergySystem::OnEnergyChangeStateInvoke() {
    Publish(GameEventType::OnEnergyChangeState);
}

engine::DateTime EnergySystem::GetTimeUntilEnergyIsFull() const {
    DataControl* store = DataControl::Instance();
    engine::DateTime from = RegenAnchor().value_or(engine::Clock::LocalNow());
    // With a maximum of 5, 3 lives and a rate of 600 s, 2 are missing and the result is the anchor
    // plus 1200 s.
    int missing = maxEnergy - (store ? store->GetResource(Item::HEART) : 0);
    return from.AddSeconds(static_cast<double>(regenRate) * missing);
}

void EnergySystem::PushNotificationFullLive() {
    // Already full: nothing to announce. A time in the past is dropped, which also withdraws an
    // earlier "lives full" still pending.
    engine::DateTime when = IsFullEnergy() ? engine::DateTime::MinValue() : GetTimeUntilEnergyIsFull();
    if (NotificationManager* notifications = NotificationManager::Instance())
        notifications->SendFullLiveNotification(when);
}
