/*
 * Carries one item from its saved progress to its finished look. Init or the controller chooses an
 * animation state, and Pose turns that state into art, scale and marker visibility each frame.
 * While AddingProgress is set, OnFrame feeds hammers into the saved progress; reaching the cost
 * marks the item done, saves, and starts the unlock routine, which ends by handing control back to
 * the RepairController. Progress and done flags live in StoryData under indexItem, not in this
 * object.
 */
#include "story/repair/Repair.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioController.h"
#include "engine/core/Object.h"
#include "engine/present/Particles.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/store/DataControl.h"
#include "story/art/StoryArt.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryTutorialController.h"
#include "tracking/TrackingController.h"

namespace {

void PlaySound(AudioClipName clip) {
    if (AudioController* audio = AudioController::Instance()) audio->PlaySfx(clip);
}

}  // namespace

// The states are registered only if the animator has been assigned by the time this runs.
void Repair::OnCreate() {
    if (animator) {
        for (const char* s : {"DisplayNew", "DisplayOld", "HomeOld", "HomeNew"}) animator->AddState(s, 0.3f);
        animator->AddState("HiddenOld", 0.25f);
        animator->AddState("UnlockNew", UnlockSeconds);
        animator->AddState("CompleteUnlock", CompleteSeconds);
        animator->AddState("FinalRepair", 1.0f);
    }
}

int Repair::Progress() const {
    const StoryData& d = GetDecorData();
    if (indexItem < 0 || indexItem >= static_cast<int>(d.repairProgress.size())) return -1;
    return d.repairProgress[static_cast<std::size_t>(indexItem)];
}

bool Repair::IsDone() const {
    const StoryData& d = GetDecorData();
    if (indexItem < 0 || indexItem >= static_cast<int>(d.doneRepairs.size())) return false;
    return d.doneRepairs[static_cast<std::size_t>(indexItem)];
}

// Looks the price up under the current story, so it is meaningful only while this item's chapter
// is the current one.
int Repair::Cost() const {
    return storyConfig()->GetAmountStory(GetDecorData().indexCurrentStory, indexItem);
}

int Repair::Remaining() const {
    int progress = Progress();
    int cost = valueResource;
    return progress < 0 ? cost : std::max(0, cost - progress);
}

void Repair::Refresh() {
    int progress = std::max(0, Progress());
    if (countLabel) countLabel->text = std::to_string(Remaining());
    // A cost of 40 with 10 paid gives 0.25. A zero cost, as Init sets for a finished item, shows
    // as full and avoids dividing by zero.
    if (fill)
        fill->fillAmount = valueResource > 0 ? std::clamp(float(progress) / valueResource, 0.0f, 1.0f) : 1.0f;
}

void Repair::Init(bool doneRepair, bool canShowRepair, const std::function<void()>& completeDisplayRepair) {
    valueResource = doneRepair ? 0 : Cost();
    AddingProgress = false;
    speedIncreaseRate = 1;
    backHome = false;
    Refresh();
    buildable_ = false;
    if (!doneRepair) {
        StoryTutorialController* tut = storyTutorialController();
        if (tut) tut->ShowInfoPanelOnce();
        if (hand) hand->SetActive(!GetDecorData().doneTutFirstRepair);
        // An item without conditions passes, as all_of is true for an empty list; a null entry
        // counts as unmet.
        bool conditionsMet = std::all_of(displayRepairConditions.begin(), displayRepairConditions.end(),
                                         [](const Repair* r) { return r && r->IsDone(); });
        buildable_ = canShowRepair && conditionsMet;
        // Called only for an item that really becomes buildable, so one held back by its
        // conditions does not use up a place in the caller's count.
        if (buildable_ && completeDisplayRepair) completeDisplayRepair();
    } else if (hand) {
        hand->SetActive(false);
    }
    Play(doneRepair ? "DisplayNew" : buildable_ ? "DisplayOld" : "HomeOld");
}

void Repair::Play(const std::string& state) {
    if (animator) animator->Play(state);
    // Poses at once, so the new state's look does not wait for the next OnFrame.
    Pose();
}

// Derives the whole look from the state's name and time. "HomeOld" matches no branch and keeps the
// defaults: unrepaired, opaque, normal size, no marker.
void Repair::Pose() {
    if (!animator || !art) return;
    const std::string& s = animator->CurrentState();
    float t = std::clamp(animator->NormalizedTime(), 0.0f, 1.0f);
    float scale = 1, alpha = 1, repaired = 0;
    bool showButton = false;
    if (s == "DisplayNew" || s == "HomeNew" || s == "FinalRepair") {
        repaired = 1;
    } else if (s == "DisplayOld") {
        showButton = true;
    } else if (s == "HiddenOld") {
        alpha = 1 - 0.6f * t;
    } else if (s == "UnlockNew") {
        // Smoothstep easing: 0 at the start, 0.5 halfway, 1 at the end. The scale below swells to
        // 1.08 halfway and returns to 1.
        repaired = t * t * (3 - 2 * t);
        scale = 1 + 0.08f * std::sin(t * engine::kPi);
    } else if (s == "CompleteUnlock") {
        repaired = 1;
        scale = 1 + 0.04f * (1 - t);
    }
    art->repaired = repaired;
    art->alpha = alpha;
    art->object().SetLocalScale(scale);
    if (button && button->activeSelf() != showButton) button->SetActive(showButton);
}

void Repair::OnFrame() {
    if (AddingProgress) {
        OnAddProgress();
        // Raised after the add step, so a hold's first frame uses rate 1. It grows by 2 per
        // second: 2 after 0.5 s, 3 after 1 s, cut to whole hammers per frame in OnAddProgress.
        speedIncreaseRate += 2 * engine::Time::deltaTime();
    }
    Pose();
}

void Repair::OnAddProgress() {
    StoryData& d = GetDecorData();
    auto i = static_cast<std::size_t>(indexItem);
    if (indexItem < 0 || i >= d.doneRepairs.size() || i >= d.repairProgress.size() || d.doneRepairs[i])
        return;
    DataControl* store = DataControl::Instance();
    if (GetMaterial() > 0) {
        int amount = static_cast<int>(speedIncreaseRate);
        // The whole amount is taken: a balance below it is removed and reads 0.
        if (store) store->UseResource(Hammers, amount, false);
        int need = valueResource - d.repairProgress[i];
        if (need < amount) amount = need;
        d.repairProgress[i] += amount;
        Refresh();
        // Keeps flights and their sound more than 0.1 s of flow apart. The counter starts at
        // exactly FlightEvery, so the very first frame only adds its time and the next one
        // launches.
        if (effectToRepairCounter > FlightEvery) {
            if (controller) controller->FlyHammerTo(this);
            PlaySound(AudioClipName::OnFillDecor);
            effectToRepairCounter = 0;
        } else {
            effectToRepairCounter += engine::Time::deltaTime();
        }
        if (d.repairProgress[i] >= valueResource) {
            AddingProgress = false;
            speedIncreaseRate = 1;
            // Marked done before the unlock plays, so FinishedCount already includes this item
            // when the controller is told.
            d.doneRepairs[i] = true;
            // The first item built ends the first-repair tutorial (saved with the item): its hand
            // goes, and the next items come up as a returning player's, several at once.
            if (!d.doneTutFirstRepair) {
                d.doneTutFirstRepair = true;
                if (hand) hand->SetActive(false);
            }
            TrackingController::DecorItemWinTracking(
                RepairController::ItemKey(d.indexCurrentStory, indexItem));
            SaveData(this);
            StartUnlock();
        }
    } else if (!backHome) {
        // The empty balance is seen again on each held frame; the flag, cleared by Init, lets the
        // return home start once.
        backHome = true;
        RunInSlot(1, CoBackHome());
    }
}

engine::Routine Repair::CoBackHome() {
    co_await engine::Wait(0.75f);
    if (controller) controller->OnBackHome();
    TrackingController::Funnel("FTUE", 9, "CompleteTutDecor");
}

void Repair::StartUnlock() {
    RunInSlot(2, CoUnlock());
}

engine::Routine Repair::CoUnlock() {
    // While this is set, OnBackToStoryHome leaves the item's animation alone, so going home does
    // not replace the state awaited below.
    unlocking_ = true;
    Play("UnlockNew");
    PlaySound(AudioClipName::ItemDoneDecor);
    if (particles) particles->Play();
    OnUnlockAction();
    if (controller) controller->OnUnlockStarted(this);
    if (animator) co_await animator->WaitForEnd();
    Play("CompleteUnlock");
    if (particles) particles->Play();
    if (animator) co_await animator->WaitForEnd();
    // A variant can hold the sequence here after its animation has ended; the base class is ready
    // at once.
    co_await engine::WaitUntil([this] { return ReadyToAnnounce(); });
    unlocking_ = false;
    Play("DisplayNew");
    if (controller) controller->OnThankYouAndLoadNewRepair(this);
}
