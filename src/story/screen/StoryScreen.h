// The story screen of the home scene: the current chapter's room behind the home screen, and in
// repair mode the room up close with the build button, the back button, the hammer balance and the
// chapter's reward track. It lends the chapter its effects and popups (hammer flights, reward
// flights, the not-enough-hammers and win popups).
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "shell/Singleton.h"
#include "shell/UICanvas.h"

namespace engine {
class Object;
class World;
namespace ui {
class Image;
class RectTransform;
class Text;
class CanvasGroup;
}  // namespace ui
}  // namespace engine
class BuildButton;
class HomeUI;
class Repair;
class RepairController;
class StoryLoad;
class NotEnoughHammersPopup;
class WinStoryPopup;

class StoryScreen : public Singleton<StoryScreen, UICanvas> {
  public:
    static constexpr float FlightSeconds = 0.35f;
    static constexpr float MoveSeconds = 0.35f;
    static constexpr int PopupOrder = 40;

    StoryLoad* loader = nullptr;
    engine::ui::RectTransform* frame = nullptr;  // the room's window
    engine::Object* holder = nullptr;            // the chapter goes here
    engine::Object* storyUI = nullptr;           // shown in repair mode
    engine::Object* storyButtons = nullptr;      // the build button's row
    BuildButton* buildButton = nullptr;
    engine::Object* flights = nullptr;
    engine::ui::Text* title = nullptr;
    engine::ui::Image* trackFill = nullptr;
    engine::ui::RectTransform* track = nullptr;
    std::vector<engine::ui::RectTransform*> trackMarkers;  // iron, silver, the end
    engine::Ref<HomeUI> home;

    bool repairMode() const { return repairMode_; }
    // The room up close and the story controls; the chapter's opening conversation or its items.
    void EnterRepairMode();
    // Back to the home screen's view of the room.
    void ExitRepairMode();
    // The story screen's back action: release the button, its "Out", then home.
    void BackAction();
    void ShowStoryButtons(bool show);
    void OpenNotEnoughHammers();
    void OpenWinPopup();
    // Refreshes the title and the reward track for the loaded chapter.
    void OnChapterLoaded(RepairController* chapter);
    // Where the track stands: finished ÷ total, at once.
    void RefreshTrack();
    int flightsStarted() const { return flightsStarted_; }
    int flightsLanded() const { return flightsLanded_; }
    int flightsInAir() const;
    engine::Ref<NotEnoughHammersPopup> notEnough;
    engine::Ref<WinStoryPopup> winPopup;

    void OnFrame() override;

    // Hooks the chapter receives.
    void FlyHammer(Repair* item);
    void FlyReward(Repair* from, bool toEnd, std::function<void()> done);

  private:
    engine::Routine CoScheduledBack();
    void MoveFrame(bool closeUp, bool animate);
    engine::Vec2 ScreenToFlights(engine::Vec2 screen) const;
    bool repairMode_ = false;
    bool backScheduled_ = false;
    int flightsStarted_ = 0;
    int flightsLanded_ = 0;
};

// Builds the story screen in the scene being built, behind the home screen (whose own backdrop it
// replaces), with its loader, its coordinator and the story tutorial service.
StoryScreen* BuildStoryScreen(engine::World& world, HomeUI* home);
