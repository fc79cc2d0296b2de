// The weekly-quest popup: the seven rows (WeeklyQuestElementUI), a star bar of 100 with the three
// chests above it, the time to the next set and an info button. Opening it draws a new set when
// needed; the rows fill on a timer (all at 0 first, then 0.25 s later each with its progress, 0.1 s
// apart, and 1.5 s more when a task is newly complete) before the star bar shows the stars and the
// chests that can be opened glow. It closes with its close button or the back key.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/time/DateTime.h"
#include "engine/time/Routine.h"
#include "progress/weekly/WeeklyQuestElementUI.h"
#include "shell/UICanvas.h"

namespace engine {
class Object;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class WeeklyQuestUI : public Popup {
  public:
    static constexpr float FirstFillDelay = 0.25f;
    static constexpr float RowDelay = 0.1f;
    static constexpr float NewlyCompleteDelay = 1.5f;

    using RowTemplate = std::function<WeeklyQuestElementUI*(engine::Object* parent, int index)>;
    using InfoTemplate = std::function<engine::Object*(engine::Object* parent)>;

    engine::Object* rowList = nullptr;
    RowTemplate rowTemplate;
    std::vector<WeeklyQuestElementUI*> rows;
    engine::ui::Image* starBar = nullptr;  // filled stars / 100
    engine::ui::Text* starText = nullptr;  // "stars/100"
    engine::ui::Text* countdownText = nullptr;
    std::array<engine::ui::Button*, 3> chestButtons{};
    std::array<engine::Object*, 3> chestClaimed{};  // the claimed picture of each chest
    std::array<engine::Object*, 3> chestGlow{};     // lit while the chest can be opened
    engine::ui::Button* infoButton = nullptr;
    engine::ui::Button* closeControl = nullptr;
    InfoTemplate infoTemplate;

    // Draws a set if needed, then shows the rows, bar and chests as above.
    void Show() override;
    // A chest was tapped (0 bronze, 1 silver, 2 gold): opens it when it can be opened.
    void OnClickChest(int chest);
    void OnClickInfo();
    void Close();

    // The countdown's text for the time left: "{d}D:{h}H" with a whole day or more, else "{h}H:{m}M".
    static std::string CountdownText(engine::TimeSpan left);
    engine::DateTime CountdownTarget() const { return countdownTarget_; }
    bool RowsFilled() const { return rowsFilled_; }
    int ShownStars() const { return shownStars_; }

    void OnFrame() override;

  private:
    engine::Routine CoFillRows();
    void SetStars(int stars);
    void RefreshChests(bool glow);

    engine::DateTime countdownTarget_;
    bool rowsFilled_ = false;
    int shownStars_ = 0;
};

// The popup's template: the frame, the close and info buttons, the countdown, the chests on the star
// bar and seven rows.
engine::Object* BuildWeeklyQuestUI(engine::Object* parent, int sortOrder);
