// A countdown label for energy. In energy mode it shows the time to the next life and, when that is
// due, grants it: this display is what regenerates lives while the game runs. In infinite mode it
// shows what is left of the unlimited-energy period and announces its end.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Text.h"

class CounterEnergy : public engine::Component {
  public:
    bool isCounterEnergy = true;
    bool isCounterInf = false;
    engine::ui::Text* text = nullptr;

    // Minutes and seconds of the span, two digits each; hours are not shown (1 h 5 min is "05:00").
    // An overdue span reads "00:00" for the frame before its life is granted.
    static std::string FormatEnergy(engine::TimeSpan span);
    // Whole minutes in total and seconds (1 h 5 min is "65:00").
    static std::string FormatInfinite(engine::TimeSpan span);
    // Shown in energy mode while lives are full: no countdown runs then.
    static constexpr const char* FullText = "FULL";

    void OnFrame() override;
};
