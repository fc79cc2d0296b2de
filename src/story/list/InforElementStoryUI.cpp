/*
 * Shows one chapter of the list and carries it through its looks, from locked to completed. Setup
 * fills in the texts and picture, and SetLook then derives the visible state from a single value.
 * The list calls PlayComplete and CoUnlock as coroutine steps, while a press on the start button
 * goes through OnHelp to CoHelp, which saves the new current chapter before the list closes and
 * the chapter loads.
 */
#include "story/list/InforElementStoryUI.h"

#include <cmath>
#include <memory>

#include "engine/core/Object.h"
#include "engine/time/Time.h"
#include "engine/time/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "story/art/StoryArt.h"
#include "story/data/ChapterAsset.h"

void InforElementStoryUI::OnCreate() {
    EnsureStates();
}

// Called from both OnCreate and Setup, because MakeEntry assigns the animators only after adding
// the component. The HasState tests make repeated calls harmless.
void InforElementStoryUI::EnsureStates() {
    if (lockAnim && !lockAnim->HasState("jump")) {
        lockAnim->AddState("jump", 0.8f, true);
        lockAnim->AddState("unlock", 0.45f);
        engine::Object* lock = lockObject;
        // The resting position is captured once and each frame is computed from it, so the jump
        // cannot drift.
        engine::Vec3 base = lock ? lock->localPosition() : engine::Vec3{};
        lockAnim->visual = [lock, base](engine::Animator& a) {
            if (!lock) return;
            float t = a.NormalizedTime();
            if (a.CurrentState() == "jump") {
                // Only the fraction of the loop matters: at 1.5 loops f is 0.5 and the lock is at
                // its full height of 18.
                float f = t - std::floor(t);
                lock->SetLocalPosition({base.x, base.y + 18 * std::abs(std::sin(f * engine::kPi)), base.z});
                lock->SetLocalScale(1.0f);
            } else if (a.CurrentState() == "unlock") {
                float k = std::min(t, 1.0f);
                // Halfway through, the lock is at scale 1.25 and alpha 0.5. SetLook puts both back
                // to 1.
                lock->SetLocalScale(1 + 0.5f * k);
                if (auto* img = lock->Get<engine::ui::Image>()) img->color.a = 1 - k;
            }
        };
    }
    if (completeAnim && !completeAnim->HasState("complete")) completeAnim->AddState("complete", 0.8f);
}

void InforElementStoryUI::Setup(int index, const StoryInfor& infor) {
    EnsureStates();
    id = index;
    currentIndex = index;
    currentInfor = infor;
    if (txtTitle) txtTitle->text = "Chapter " + std::to_string(index + 1);
    if (txtRoom) {
        txtRoom->text = infor.title;
        txtRoom->color = infor.titleColor;
    }
    if (picture) picture->chapter = ChapterAsset::Get(infor.sprOld);
    SetLook(Look::Locked);
}

// Old shows the unrepaired picture in colour with neither lock nor start button. Locked keeps the
// button visible but not pressable.
void InforElementStoryUI::SetLook(Look look) {
    look_ = look;
    bool completed = look == Look::Completed;
    if (picture) {
        picture->repaired = completed;
        picture->grey = look == Look::Locked ? 1.0f : 0.0f;
    }
    if (txtDes) {
        txtDes->text = completed ? currentInfor.newDes : currentInfor.OldDes;
        txtDes->color = completed ? currentInfor.newColor : currentInfor.oldColor;
    }
    if (greyCover) greyCover->color.a = look == Look::Locked ? 0.45f : 0.0f;
    if (lockObject) {
        lockObject->SetActive(look == Look::Locked);
        lockObject->SetLocalScale(1.0f);
        if (auto* img = lockObject->Get<engine::ui::Image>()) img->color.a = 1;
    }
    if (lockAnim) {
        if (look == Look::Locked)
            lockAnim->Play("jump");
        else if (lockAnim->CurrentState() == "jump")
            lockAnim->Stop();
    }
    if (btnHelp) {
        btnHelp->object().SetActive(look == Look::Locked || look == Look::Unlocked);
        btnHelp->interactable = look == Look::Unlocked;
    }
    // The arrow also depends on canHelp, so canHelp must be set before this call, as
    // ListStoryPopup::Show does.
    if (arrow) arrow->SetActive(look == Look::Unlocked && canHelp);
    if (finishMark) finishMark->SetActive(completed);
    if (fillBar) fillBar->fillAmount = 0;
    doneSetUpInforToLock = look == Look::Locked;
}

void InforElementStoryUI::PlayComplete() {
    // CoComplete waits on this flag, so a true left from an earlier run must be cleared before the
    // animation starts.
    doneComplete = false;
    if (!completeAnim) {
        doneComplete = true;
        return;
    }
    completeAnim->Play("complete");
    engine::Ref<InforElementStoryUI> self(this);
    // The handler has to remove itself, but its id is known only after Add returns. The shared
    // Once lets the lambda read the id that is filled in afterwards.
    struct Once {
        int id = 0;
    };
    auto once = std::make_shared<Once>();
    once->id = completeAnim->onStateEnd.Add([self, once](const std::string& state) {
        InforElementStoryUI* e = self.get();
        if (!e || state != "complete") return;
        e->completeAnim->onStateEnd.Remove(once->id);
        StoryData& d = GetDecorData();
        if (e->currentIndex >= 0 && e->currentIndex < static_cast<int>(d.doneStories.size()))
            d.doneStories[static_cast<std::size_t>(e->currentIndex)].done = true;
        SaveData(e);
        e->SetLook(Look::Completed);
        // Set last, since it lets CoComplete go on; the chapter is saved and redrawn by then.
        e->doneComplete = true;
    });
}

engine::Routine InforElementStoryUI::CoUnlock() {
    co_await engine::WaitRealtime(0.1f);
    if (lockAnim) {
        lockAnim->Play("unlock");
        co_await lockAnim->WaitForEnd();
    }
    if (greyCover) {
        engine::ui::Image* cover = greyCover;
        // The fade runs on unscaled time to match the real-time wait below, even when the time
        // scale is 0.
        engine::tween::Value(
            cover->color.a, 0.0f, 0.15f, [cover](float a) { cover->color.a = a; }, &cover->object())
            .SetUnscaled();
        co_await engine::WaitRealtime(0.15f);
    }
    SetLook(Look::Unlocked);
}

void InforElementStoryUI::OnHelp() {
    if (!canHelp || look_ != Look::Unlocked) return;
    // Cleared at once, so a second press during the one-second fill does nothing. The list's next
    // Show sets it again.
    canHelp = false;
    RunInSlot(0, CoHelp());
}

engine::Routine InforElementStoryUI::CoHelp() {
    if (arrow) arrow->SetActive(false);
    StoryData& d = GetDecorData();
    // The switch is saved before the bar starts, so it does not depend on the wait below
    // finishing.
    d.indexCurrentStory = currentIndex;
    d.AgainStartIntro();
    SaveData(this);
    if (fillBar) {
        engine::ui::Image* bar = fillBar;
        engine::tween::Value(
            0.0f, 1.0f, 1.0f, [bar](float v) { bar->fillAmount = v; }, &bar->object())
            .SetUnscaled();
    }
    co_await engine::WaitRealtime(1.0f);
    // Both callbacks are copied before the list closes, so the later call does not read this
    // entry's members.
    auto close = comleteHelp;
    auto load = loadNewStory;
    if (close) close();
    co_await engine::NextFrame();
    // A frozen clock is started again before the chapter loads; other time scales are left alone.
    if (engine::Time::timeScale() == 0) engine::Time::SetTimeScale(1);
    if (load) load();
}
