/*
 * Holds the daily track and the free packs, reads them from a JSON config, and pays out claims.
 * LoadContent passes the text to ApplyContent, which checks it and replaces the content. Setup
 * then restores progress from Prefs, sets up the packs and resets everything if a reset moment has
 * passed since the last check-in. It does this work only once, so the content must be in place
 * before OnStart. Claims on the track advance currentReward, which is saved at once; pack claims
 * are left to the pack itself.
 */
#include "progress/daily/DailyRewardSystem.h"

#include <nlohmann/json.hpp>

#include "engine/io/Inspector.h"
#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/io/Resources.h"
#include "engine/time/Clock.h"
#include "progress/daily/DailyRewardUI.h"
#include "progress/store/DataControl.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"
#include "shell/UIController.h"
#include "tracking/TrackingController.h"
#include "ui/widgets/Reddot.h"

namespace {

// A key missing from this list makes ReadItems drop the reward, so a new resource has to be added
// here before the config can use it.
bool IsResourceKey(const std::string& id) {
    static const char* keys[] = {Constants::Item::COIN,           Constants::Item::INFINITE_LIFE,
                                 Constants::Item::HEART,          Constants::Item::REMOVE_ADS,
                                 Constants::Item::DECOR_MATERIAL, Constants::Item::BOOSTER_HAMMER,
                                 Constants::Item::BOOSTER_SWAP,   Constants::Item::BOOSTER_REROLL};
    for (const char* k : keys)
        if (id == k) return true;
    return false;
}

// A list of rewards ({"id", "number"}); entries that are not a known key with a positive amount are
// left out and named in `problems`.
std::vector<ItemValue> ReadItems(const nlohmann::json& list, const std::string& where,
                                 std::vector<std::string>& problems) {
    std::vector<ItemValue> items;
    if (!list.is_array()) {
        problems.push_back(where + " must be a list of rewards");
        return items;
    }
    // Each bad entry is skipped on its own and the good ones keep their order. The position goes
    // into the message, for example "packReward[1].reward[0]".
    for (std::size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& e = list[i];
        std::string at = where + "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("number") ||
            !e["number"].is_number_integer()) {
            problems.push_back(at + " must be {\"id\": key, \"number\": whole amount}");
            continue;
        }
        ItemValue v{e["id"].get<std::string>(), e["number"].get<int>()};
        if (!IsResourceKey(v.id)) {
            problems.push_back(at + ": '" + v.id + "' is not a resource key");
            continue;
        }
        if (v.number <= 0) {
            problems.push_back(at + ": the amount must be positive");
            continue;
        }
        items.push_back(v);
    }
    return items;
}

// Writes `out` only for a valid value, so the caller's default survives a missing key. With max
// 23, 23 is accepted, while 24, -1 and "5" are reported and return false.
bool ReadClock(const nlohmann::json& doc, const char* key, int max, int& out,
               std::vector<std::string>& problems) {
    auto it = doc.find(key);
    if (it == doc.end()) return true;  // 0 unless set
    if (!it->is_number_integer() || it->get<int>() < 0 || it->get<int>() > max) {
        problems.push_back(std::string(key) + " must be a whole number from 0 to " + std::to_string(max));
        return false;
    }
    out = it->get<int>();
    return true;
}

// Builds the inspector's view of the live state; without an instance the section is a JSON null.
// Track rewards are listed in full, packs only with the number of their rewards.
nlohmann::json DailySection(engine::World&) {
    DailyRewardSystem* daily = DailyRewardSystem::Instance();
    if (!daily) return nullptr;
    nlohmann::json packs = nlohmann::json::array();
    for (const MutipleClaimReward& p : daily->packReward) {
        engine::TimeSpan left;
        engine::DateTime next;
        // Fills `left` and `next` as well as giving the answer, so it must run before secondsLeft
        // is worked out.
        bool allowed = p.IsAllowToGetReward(left, next);
        packs.push_back({{"packID", p.packID},
                         {"currentReward", p.currentReward},
                         {"rewards", p.reward.size()},
                         {"cooldownTime", p.cooldownTime},
                         {"lastClaim", engine::Prefs::GetString(p.TimerKey(), "")},
                         {"allowed", allowed},
                         {"secondsLeft", allowed ? 0.0 : left.TotalSeconds()}});
    }
    nlohmann::json track = nlohmann::json::array();
    for (const ItemValue& v : daily->dailyReward) track.push_back({{"id", v.id}, {"number", v.number}});
    return {{"setUp", daily->IsSetUp()},
            {"hourReset", daily->hourReset},
            {"minuteReset", daily->minuteReset},
            {"currentReward", daily->currentReward},
            {"dailyReward", track},
            {"lastCheckin", engine::Prefs::GetString(DailyRewardSystem::CheckinKey, "")},
            {"nextReset", daily->NextTimeReward().ToText()},
            {"reddot", daily->AllowShowReddot()},
            {"packs", packs}};
}

}  // namespace

// Reads everything into locals and assigns the members only at the end, so a false result leaves
// the earlier content untouched. Text that is not an object or a bad clock value rejects the whole
// config; a bad reward or pack is left out and reported, and the result is still true.
bool DailyRewardSystem::ApplyContent(const std::string& text, std::vector<std::string>* problemsOut) {
    std::vector<std::string> local;
    std::vector<std::string>& problems = problemsOut ? *problemsOut : local;
    // The false argument turns off exceptions: broken text gives a discarded value, which the
    // object check below catches.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object()) {
        problems.push_back("not a JSON object");
        return false;
    }
    int hour = 0, minute = 0;
    bool clockOk = ReadClock(doc, "hourReset", 23, hour, problems);
    // ReadClock stands on the left of && so that it runs even when the hour was bad, and both
    // problems are reported in one go.
    clockOk = ReadClock(doc, "minuteReset", 59, minute, problems) && clockOk;
    if (!clockOk) return false;

    // A missing list is passed on as null, which ReadItems reports as not being a list. An empty
    // track is reported too but does not stop the rest.
    std::vector<ItemValue> track =
        ReadItems(doc.value("dailyReward", nlohmann::json()), "dailyReward", problems);
    if (track.empty()) problems.push_back("dailyReward has no reward");

    std::vector<MutipleClaimReward> packs;
    const nlohmann::json list = doc.value("packReward", nlohmann::json::array());
    if (!list.is_array()) problems.push_back("packReward must be a list of packs");
    for (std::size_t i = 0; list.is_array() && i < list.size(); ++i) {
        const nlohmann::json& p = list[i];
        std::string at = "packReward[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.contains("packID") || !p["packID"].is_number_integer()) {
            problems.push_back(at + " needs a whole-number packID");
            continue;
        }
        MutipleClaimReward pack;
        pack.packID = p["packID"].get<int>();
        pack.reward = ReadItems(p.value("reward", nlohmann::json()), at + ".reward", problems);
        const nlohmann::json cooldowns = p.value("cooldownTime", nlohmann::json());
        bool cooldownsOk = cooldowns.is_array() && !cooldowns.empty();
        // Anything but an array is swapped for an empty one, so the loop does not run over an
        // object or a single value; cooldownsOk is already false then.
        for (const nlohmann::json& c : cooldowns.is_array() ? cooldowns : nlohmann::json::array()) {
            if (!c.is_number_integer() || c.get<int>() < 0) {
                cooldownsOk = false;
                break;
            }
            pack.cooldownTime.push_back(c.get<int>());
        }
        if (!cooldownsOk) {
            problems.push_back(at +
                               ".cooldownTime must be a non-empty list of minutes (whole, not negative)");
            continue;
        }
        // The claim index stops at the last cooldown's position, so each position needs a reward.
        if (pack.reward.size() != pack.cooldownTime.size()) {
            problems.push_back(at + " has " + std::to_string(pack.reward.size()) + " rewards and " +
                               std::to_string(pack.cooldownTime.size()) + " cooldowns; they must be as many");
            continue;
        }
        bool duplicate = false;
        // Only packs accepted so far are compared. With IDs 1, 2, 1 the third pack is dropped and
        // the first kept; an earlier pack that was itself rejected does not block its ID.
        for (const MutipleClaimReward& other : packs) duplicate = duplicate || other.packID == pack.packID;
        if (duplicate) {
            problems.push_back(at + ": packID " + std::to_string(pack.packID) +
                               " is used twice (the packs would share their timers)");
            continue;
        }
        packs.push_back(std::move(pack));
    }
    // From here on nothing can be rejected. The new packs are not set up here; that happens in
    // Setup.
    hourReset = hour;
    minuteReset = minute;
    dailyReward = std::move(track);
    packReward = std::move(packs);
    return true;
}

// Problems are logged as warnings even when the content was accepted, since single entries may
// have been left out. A missing resource is an error and changes nothing.
bool DailyRewardSystem::LoadContent() {
    auto text = engine::Resources::LoadText(ConfigResource);
    if (!text) {
        engine::Log::Error(std::string("daily rewards: no ") + ConfigResource + "; the popup stays empty");
        return false;
    }
    std::vector<std::string> problems;
    bool ok = ApplyContent(*text, &problems);
    for (const std::string& p : problems)
        engine::Log::Warning(std::string("daily rewards: ") + ConfigResource + ": " + p);
    return ok;
}

void DailyRewardSystem::OnCreate() {
    PersistentSingleton<DailyRewardSystem>::OnCreate();
    // A duplicate stops here, so only the real instance registers the inspector section and the
    // red-dot rule.
    if (IsDuplicate()) return;
    engine::Inspector::AddSection("daily", DailySection);
    // The rule looks the instance up on each call instead of capturing this, so it gives false
    // when there is none.
    Reddot::SetRule(ReddotKey, [] {
        DailyRewardSystem* daily = Instance();
        return daily && daily->AllowShowReddot();
    });
}

void DailyRewardSystem::OnDestroy() {
    // A duplicate going away must not remove the rule that serves the surviving instance.
    if (Instance() == this) Reddot::SetRule(ReddotKey, nullptr);
    PersistentSingleton<DailyRewardSystem>::OnDestroy();
}

void DailyRewardSystem::OnStart() {
    if (!IsDuplicate()) Setup();
}

// The order matters: CheckResetReward compares against the previous check-in, so the new time may
// be written only after it. The progress is read first because a reset sets it back to 0.
void DailyRewardSystem::Setup() {
    if (setUp_) return;
    setUp_ = true;
    currentReward = engine::Prefs::GetInt(CurrentKey, 0);
    SetCooldown();
    CheckResetReward();
    engine::Prefs::SetString(CheckinKey, engine::Clock::LocalNow().ToText());
}

void DailyRewardSystem::SetCooldown() {
    for (MutipleClaimReward& pack : packReward) pack.Setup();
}

void DailyRewardSystem::CheckResetReward() {
    // Today's reset time is compared with the last check-in. With a reset at 00:00, a check-in
    // yesterday at 20:00 is earlier and causes a reset, while one today at 08:00 does not. A
    // check-in that is unset or unreadable counts as MinValue, so it also leads to a reset.
    engine::DateTime resetMoment =
        engine::Clock::LocalNow().Date() + engine::TimeSpan(hourReset, minuteReset, 0);
    if (resetMoment > GetLastCheckinReward()) ResetReward();
}

void DailyRewardSystem::ResetReward() {
    // Deleting the key has the same effect as saving 0, the default that Setup reads.
    engine::Prefs::DeleteKey(CurrentKey);
    currentReward = 0;
    for (MutipleClaimReward& pack : packReward) pack.ResetCooldown();
    // A popup that exists still shows the old progress, so it is refreshed after the values have
    // changed.
    if (UIController* ui = UIController::Instance())
        if (DailyRewardUI* popup = ui->dailyRewardUI.get()) {
            popup->UpdateUI();
            popup->UpdatePackUI();
            popup->SetUI();
        }
}

engine::DateTime DailyRewardSystem::GetLastCheckinReward() const {
    std::string text = engine::Prefs::GetString(CheckinKey, "");
    if (text.empty()) return engine::DateTime::MinValue();
    auto t = engine::DateTime::Parse(text);
    if (!t) {
        engine::Log::Warning(std::string("daily rewards: cannot read ") + CheckinKey + " '" + text +
                             "'; counted as never checked in");
        return engine::DateTime::MinValue();
    }
    return *t;
}

engine::DateTime DailyRewardSystem::NextTimeReward() const {
    // Gives tomorrow's date at the reset time: on a Monday at 10:00 with a reset at 00:00, the
    // result is Tuesday 00:00. The four-argument TimeSpan is one day.
    return engine::Clock::LocalNow().Date() + engine::TimeSpan(hourReset, minuteReset, 0) +
           engine::TimeSpan(1, 0, 0, 0);
}

bool DailyRewardSystem::AllowShowReddot() const {
    // The cast keeps the sum signed: an empty track gives -1 and the answer false, where an
    // unsigned size would wrap to a huge number.
    return currentReward < static_cast<int>(dailyReward.size()) - 1;
}

bool DailyRewardSystem::ClaimReward() {
    int length = static_cast<int>(dailyReward.size());
    // Refuses a finished track, and also saved progress that lies beyond a track that has since
    // become shorter.
    if (currentReward < 0 || currentReward >= length) return false;
    if (currentReward == length - 1)
        WeeklyQuestSystem::AddIntoProgress(WeeklyTarget::ClaimDailyAllDailyRewards, 1, 0);
    // Copied, so the item stays valid for the calls below whatever happens to the list.
    ItemValue item = dailyReward[static_cast<std::size_t>(currentReward)];
    // No completion callback is passed because the reward is credited right here, not when the
    // screen closes.
    if (UIController* ui = UIController::Instance()) ui->ShowRewardScreen(0, {item}, nullptr);
    if (DataControl* store = DataControl::Instance()) store->AddResource(item.id, item.number, true);
    TrackingController::ReceiveResourceLog(item, "VideoAds", "DailyReward");
    // The index is raised and saved before the event goes out, so listeners that ask
    // AllowShowReddot get the new answer.
    ++currentReward;
    engine::Prefs::SetInt(CurrentKey, currentReward);
    Publish(GameEventType::OnReddotChangeState);
    return true;
}

// Despite its name, packID is used as a position in packReward, not matched against the packs' own
// packID field. It agrees with the index that the pack rows pass on a click.
bool DailyRewardSystem::ClaimReward(int packID) {
    if (packID < 0 || packID >= static_cast<int>(packReward.size())) return false;
    // Taken by reference so that the claim acts on the stored pack and not on a copy.
    MutipleClaimReward& pack = packReward[static_cast<std::size_t>(packID)];
    if (!pack.IsAllowToGetReward()) return false;
    return pack.ClaimReward();
}
