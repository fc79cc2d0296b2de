// One row of the weekly-quest popup: the task's text, its stars, its icon and a bar of its progress
// (capped at the target for the bar). A complete row takes its completed look 0.5 s after it is
// filled; when its slot is newly complete it also sends a flight of stars to the star bar, marks the
// completion shown and announces OnReddotChangeState. The slot is the row's position among its
// siblings.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "progress/weekly/WeeklyTask.h"

namespace engine {
class Object;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class WeeklyQuestElementUI : public engine::Component {
  public:
    static constexpr float CompleteDelay = 0.5f;
    static constexpr int FlightStars = 5;
    static constexpr float FlightSeconds = 0.6f;

    engine::ui::Text* text = nullptr;
    engine::ui::Text* starText = nullptr;
    engine::ui::Text* progressText = nullptr;
    engine::ui::Image* icon = nullptr;
    engine::ui::Image* bar = nullptr;       // filled min(progress, target) / target
    engine::ui::Image* plate = nullptr;     // the row's background, green when complete
    engine::ui::Image* starIcon = nullptr;  // where a flight of stars starts
    engine::Object* doneMark = nullptr;     // shown by the completed look
    engine::Object* flightLayer = nullptr;  // the flying stars' parent

    // `target` is where a flight of stars goes (the star bar).
    void Setup(const WeeklyTask& task, int currentProgress, engine::Object* target);

    // The icon drawn for a key: "Sprite/" + key when that icon exists, else the key itself (the
    // resource icons are registered by key).
    static std::string IconName(const std::string& key);
    // "p/N" with p capped at N.
    static std::string ProgressText(int progress, int targetValue);

    int Slot() const;
    bool IsCompletedLook() const { return completedLook_; }
    int FlightsStarted() const { return flights_; }
    const WeeklyTask& Task() const { return task_; }

  private:
    engine::Routine CoComplete();
    void SetCompletedLook(bool on);
    void FlyStars();

    WeeklyTask task_;
    int progress_ = 0;
    engine::Ref<engine::Object> target_;
    bool completedLook_ = false;
    int flights_ = 0;
};
