/*
 * Maps each flag, counter and date to a preferences key and reads or writes it through Prefs.
 * Flags are stored as the int 1, counters go through one saturating read-add-write helper, and
 * per-item entries append a name or number to a fixed prefix. Getters supply the value to use when
 * a key is absent, so no setup call is needed before the first read.
 */
#include "progress/store/PrefInfo.h"

#include <algorithm>
#include <limits>

#include "engine/io/Prefs.h"

using engine::Prefs;

namespace {

// Exactly 1 means set; an absent key or another number reads as false.
bool Flag(const std::string& key) {
    return Prefs::GetInt(key, 0) == 1;
}
void SetFlag(const std::string& key) {
    Prefs::SetInt(key, 1);
}
// Counters stop at the int maximum rather than wrap.
void Add(const std::string& key, int amount) {
    // The sum is formed in long long because int overflow is undefined: 2147483647 plus 1 becomes
    // 2147483648 here and is clamped back to 2147483647.
    long long sum = static_cast<long long>(Prefs::GetInt(key, 0)) + amount;
    Prefs::SetInt(key, static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max())));
}
void Count(const std::string& key) {
    Add(key, 1);
}

// No separator is added, so the prefix must carry its own: day 3 gives "TrackingRetention_3",
// tutorial 12 gives "TutorialShowed12". Changing a prefix makes values stored under the old one
// unreachable.
std::string Keyed(const char* prefix, const std::string& suffix) {
    return std::string(prefix) + suffix;
}
std::string Keyed(const char* prefix, int suffix) {
    return std::string(prefix) + std::to_string(suffix);
}

}  // namespace

bool PrefInfo::AskForPermission() {
    return Flag(AskForPermissionKey);
}
void PrefInfo::SetAskForPermission() {
    SetFlag(AskForPermissionKey);
}

void PrefInfo::CountUserSession() {
    Count(UserSessionKey);
}
int PrefInfo::GetUserSession() {
    return Prefs::GetInt(UserSessionKey, 0);
}

void PrefInfo::CountAds(const std::string& ads) {
    Count(Keyed(CountAdsKey, ads));
}
int PrefInfo::GetCountAds(const std::string& ads) {
    return Prefs::GetInt(Keyed(CountAdsKey, ads), 0);
}
void PrefInfo::ResetCountAds(const std::string& ads) {
    Prefs::SetInt(Keyed(CountAdsKey, ads), 0);
}

void PrefInfo::AdsInterCount() {
    Count(AdsInterCountKey);
}
int PrefInfo::GetAdsInterCount() {
    return Prefs::GetInt(AdsInterCountKey, 0);
}

void PrefInfo::CountAdsReward() {
    Count(AdsRewardCountKey);
}
int PrefInfo::GetAdsRewardCount() {
    return Prefs::GetInt(AdsRewardCountKey, 0);
}

// The default is 1, unlike the other flags, so Flag cannot be used here: it would read a missing
// key as off.
bool PrefInfo::IsAdOn() {
    return Prefs::GetInt(AdOnKey, 1) == 1;
}
void PrefInfo::SetAd(bool on) {
    Prefs::SetInt(AdOnKey, on ? 1 : 0);
}

std::string PrefInfo::GetFirstTime() {
    return Prefs::GetString(FirstTimePlayKey, "");
}
void PrefInfo::SetFirstTime(const std::string& value) {
    Prefs::SetString(FirstTimePlayKey, value);
}

bool PrefInfo::IsFiredTrackingRetention(int day) {
    return Flag(Keyed(TrackingRetentionKey, day));
}
void PrefInfo::SetFiredTrackingRetention(int day) {
    SetFlag(Keyed(TrackingRetentionKey, day));
}

int PrefInfo::TotalTimeUserPlayed() {
    return Prefs::GetInt(TotalTimeUserPlayedKey, 0);
}
// The unit is whatever the caller passes, so all callers must agree on it. A negative amount
// lowers the total.
void PrefInfo::AddTotalTimeUserPlayed(int time) {
    Add(TotalTimeUserPlayedKey, time);
}

bool PrefInfo::IsDoneTutDecoration() {
    return Flag(TutDecorationKey);
}
void PrefInfo::SetDoneTutDecoration() {
    SetFlag(TutDecorationKey);
}

// Reads the stored step directly; -1 is written by passing it to LogFunnel.
bool PrefInfo::IsFunnelLogCompleted(const std::string& funnel) {
    return Prefs::GetInt(Keyed(FunnelLogKey, funnel), 0) == -1;
}
// Overwrites without comparing, so a lower step replaces a higher one and a later call can reopen
// a completed funnel.
void PrefInfo::LogFunnel(const std::string& funnel, int step) {
    Prefs::SetInt(Keyed(FunnelLogKey, funnel), step);
}
int PrefInfo::GetFunnelCurrentStep(const std::string& funnel) {
    int step = Prefs::GetInt(Keyed(FunnelLogKey, funnel), 0);
    // The stored step stays as it is: after step 4 is logged for "FTUE" this returns 2, while step
    // 6 and the completed mark -1 come back unchanged.
    if (funnel == "FTUE" && step >= 3 && step <= 5) return 2;
    return step;
}

// Parse must accept what ToText writes in SetLastTimeLogin, or the stored login is lost on
// reading. Callers get a valid DateTime either way and have to compare with MinValue to notice a
// missing one.
engine::DateTime PrefInfo::GetLastTimeLogin() {
    auto parsed = engine::DateTime::Parse(Prefs::GetString(LastTimeLoginKey, ""));
    return parsed ? *parsed : engine::DateTime::MinValue();
}
void PrefInfo::SetLastTimeLogin(engine::DateTime time) {
    Prefs::SetString(LastTimeLoginKey, time.ToText());
}

void PrefInfo::CountDayPlayed() {
    Count(DayPlayedKey);
}
int PrefInfo::GetDayPlayed() {
    return Prefs::GetInt(DayPlayedKey, 0);
}

bool PrefInfo::IsPostLevelPopupShowed() {
    return Flag(PostLevelPopupShowedKey);
}
void PrefInfo::PostLevelPopupShow() {
    SetFlag(PostLevelPopupShowedKey);
}

bool PrefInfo::IsTutorialShowed(int tutorial) {
    return Flag(Keyed(TutorialShowedKey, tutorial));
}
void PrefInfo::SetTutorialShowed(int tutorial) {
    SetFlag(Keyed(TutorialShowedKey, tutorial));
}
