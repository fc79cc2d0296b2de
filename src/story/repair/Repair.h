// One repair item of a chapter. While the build button is held, hammers flow from the balance into
// the item each frame, the flow growing the longer the button is held; when its cost is paid the
// item plays its unlock sequence and tells the chapter (RepairController).
//
// Animation states: "DisplayNew" (finished), "DisplayOld" (unfinished, buildable), "HomeOld" and
// "HomeNew" (as the home screen shows it), "HiddenOld" (faded while another item unlocks),
// "UnlockNew" (the unlock starts), "CompleteUnlock", and "FinalRepair" for the last item's variant.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/present/Animator.h"
#include "story/repair/BaseRepair.h"

namespace engine {
class Object;
namespace ui {
class Image;
class Text;
class UIParticleBurst;
}  // namespace ui
}  // namespace engine
class StoryItemArt;
class RepairController;

class Repair : public BaseRepair {
  public:
    static constexpr float UnlockSeconds = 0.9f;
    static constexpr float CompleteSeconds = 0.5f;
    static constexpr float FlightEvery = 0.1f;

    std::vector<Repair*> displayRepairConditions;
    int valueResource = 0;
    bool AddingProgress = false;
    float speedIncreaseRate = 1;
    float effectToRepairCounter = 0.1f;
    bool backHome = false;

    // Presentation, set by the chapter's builder.
    engine::Animator* animator = nullptr;
    StoryItemArt* art = nullptr;
    engine::Object* button = nullptr;  // the item's build marker: hammers fly to it
    engine::ui::Text* countLabel = nullptr;
    engine::ui::Image* fill = nullptr;
    engine::Object* hand = nullptr;  // the first-repair tutorial's pointing hand
    engine::ui::UIParticleBurst* particles = nullptr;
    RepairController* controller = nullptr;
    std::string itemName;

    // The saved state for this item's index; -1 / false when the lists are shorter.
    int Progress() const;
    bool IsDone() const;
    int Cost() const;
    // The count label's number: cost - progress (the cost when there is no progress list).
    int Remaining() const;
    bool buildable() const { return buildable_; }
    bool unlocking() const { return unlocking_; }

    void Init(bool doneRepair, bool canShowRepair = false,
              const std::function<void()>& completeDisplayRepair = {});
    // One frame of flow into the item (the add step).
    void OnAddProgress();
    void Play(const std::string& state);
    // Refreshes the count label and the fill from the saved progress.
    void Refresh();

    // The unlock sequence's parts the variants add to.
    virtual void OnUnlockAction() {}
    // Whether the completion may be announced (a fire waits until its flames are out).
    virtual bool ReadyToAnnounce() const { return true; }

    void OnCreate() override;
    void OnFrame() override;

  protected:
    engine::Routine CoUnlock();
    engine::Routine CoBackHome();
    void StartUnlock();
    void Pose();

  private:
    bool buildable_ = false;
    bool unlocking_ = false;
};
