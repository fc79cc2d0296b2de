/*
 * Fills one row of the weekly quest list and plays its completion. Setup writes the task into
 * whichever widgets are assigned and starts CoComplete when the target is reached; after a delay
 * that routine switches the colours and, for a slot marked newly complete, launches the stars and
 * moves the mark on. The mark lives in WeeklyQuestSystem, not in the row, so filling the row again
 * does not replay the flight.
 */
#include "progress/weekly/WeeklyQuestElementUI.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/time/Tween.h"
#include "engine/ui/Icons.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "progress/weekly/WeeklyQuestSystem.h"
#include "shell/MessageManager.h"

namespace {

const engine::Color kPlate = engine::Color::FromRGBA8(0xFFF4DCFF);
const engine::Color kPlateDone = engine::Color::FromRGBA8(0xD8F2CFFF);
const engine::Color kBar = engine::Color::FromRGBA8(0xF5A623FF);
const engine::Color kBarDone = engine::Color::FromRGBA8(0x3CB043FF);
const engine::Color kStar = engine::Color::FromRGBA8(0xFFD23FFF);

}  // namespace

std::string WeeklyQuestElementUI::IconName(const std::string& key) {
    if (key.empty()) return "";
    std::string sprite = "Sprite/" + key;
    return engine::ui::Icons::Has(sprite) ? sprite : key;
}

// The inner max keeps the upper bound from falling below 0, since std::clamp needs low <= high.
// Progress 12 of 10 gives "10/10", and -3 of 10 gives "0/10".
std::string WeeklyQuestElementUI::ProgressText(int progress, int targetValue) {
    return std::to_string(std::clamp(progress, 0, std::max(targetValue, 0))) + "/" +
           std::to_string(targetValue);
}

int WeeklyQuestElementUI::Slot() const {
    return object().GetSiblingIndex();
}

void WeeklyQuestElementUI::Setup(const WeeklyTask& task, int currentProgress, engine::Object* target) {
    // A row can be filled again while its completion delay is still running; without this the old
    // routine would give the new task the completed look.
    StopAllRoutines();
    task_ = task;
    progress_ = currentProgress;
    target_ = target;
    if (text) text->text = WeeklyQuestSystem::TaskText(task);
    if (starText) starText->text = std::to_string(task.reward);
    if (icon) {
        std::string name = IconName(WeeklyQuestSystem::IconKey(task.target));
        icon->icon = name;
        // A key without an icon name hides the icon object, and a later Setup with a name shows it
        // again.
        icon->object().SetActive(!name.empty());
    }
    if (bar) {
        // A target of 0 or less would divide by zero or give a negative bar, so it counts as full.
        // For 3 of 4 the fill is 0.75. The cast comes before the division, which would otherwise
        // drop the fraction.
        float fill = task.targetValue > 0
                         ? static_cast<float>(std::clamp(currentProgress, 0, task.targetValue)) /
                               static_cast<float>(task.targetValue)
                         : 1.0f;
        bar->fillAmount = fill;
    }
    if (progressText) progressText->text = ProgressText(currentProgress, task.targetValue);
    // Resets what an earlier completed task left on the row; a complete one turns green again only
    // through CoComplete.
    SetCompletedLook(false);
    if (currentProgress >= task.targetValue) StartRoutine(CoComplete());
}

engine::Routine WeeklyQuestElementUI::CoComplete() {
    co_await engine::Wait(CompleteDelay);
    SetCompletedLook(true);
    // The position is read after the wait, so a row moved among its siblings meanwhile uses the
    // mark of its new slot.
    int slot = Slot();
    if (WeeklyQuestSystem::SlotMark(slot) == WeeklyQuestSystem::NewlyComplete) {
        FlyStars();
        // The mark changes before the event goes out, so a listener that reads it sees the
        // completion as already shown.
        WeeklyQuestSystem::SetSlotMark(slot, WeeklyQuestSystem::CompletionShown);
        Publish(GameEventType::OnReddotChangeState);
    }
}

void WeeklyQuestElementUI::SetCompletedLook(bool on) {
    completedLook_ = on;
    if (plate) plate->color = on ? kPlateDone : kPlate;
    if (bar) bar->color = on ? kBarDone : kBar;
    if (doneMark) doneMark->SetActive(on);
}

void WeeklyQuestElementUI::FlyStars() {
    // Counted before the checks below, so a call that finds no layer, target or start icon counts
    // too.
    ++flights_;
    engine::Object* to = target_.get();
    if (!flightLayer || !to || !starIcon) return;
    auto* layer = flightLayer->Get<engine::ui::RectTransform>();
    auto* fromRect = starIcon->Get<engine::ui::RectTransform>();
    auto* toRect = to->Get<engine::ui::RectTransform>();
    if (!layer || !fromRect || !toRect) return;
    // Both ends are converted from screen space into the flight layer's space, because the row and
    // the star bar can have different parents.
    auto from = layer->ScreenPointToLocal(fromRect->GetScreenRect().Center());
    auto end = layer->ScreenPointToLocal(toRect->GetScreenRect().Center());
    if (!from || !end) return;
    engine::World::BuildScope scope;
    for (int k = 0; k < FlightStars; ++k) {
        engine::ui::Image* star = engine::ui::MakeImage(flightLayer, "FlyingStar", {64, 64}, *from, kStar);
        star->shape = engine::ui::ImageShape::Icon;
        star->icon = "star";
        star->raycastTarget = false;
        // The tween callbacks hold this reference and test it first, since the star may be
        // destroyed before its flight ends; rt is used only after that test.
        engine::Ref<engine::Object> self(&star->object());
        auto* rt = star->Get<engine::ui::RectTransform>();
        engine::Vec2 a = *from, b = *end;
        // Each star leaves a little later and arcs a little differently.
        float lift = 120.0f + 50.0f * static_cast<float>(k);
        // The term lift * 4 * t * (1 - t) is 0 at both ends and equals lift at t = 0.5, so the
        // arcs peak 120 to 320 units off the straight line. With delays of 0 to 0.32 s the last
        // star lands 0.92 s after the first one leaves.
        engine::tween::Value(
            0.0f, 1.0f, FlightSeconds,
            [self, rt, a, b, lift](float t) {
                if (!self.get()) return;
                engine::Vec2 p = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t + lift * 4 * t * (1 - t)};
                rt->SetAnchoredPosition(p);
            })
            .SetDelay(0.08f * static_cast<float>(k))
            .SetEase(engine::Ease::InQuad)
            .SetTarget(&star->object())
            .OnComplete([self] {
                if (engine::Object* o = self.get()) o->world().Destroy(o);
            });
    }
}
