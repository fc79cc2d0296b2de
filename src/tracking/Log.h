// The testers' on-screen log console. It takes every application log line written after it was
// created: errors are added in red (the line, a line break, its stack trace and a line break;
// our log lines carry no trace, so that part stays empty), warnings add nothing, any other line is
// added with a line break. `txtLog` is the whole text with the red parts in colour mark-up; the
// panel draws its newest lines. Survives scene loads. In --dev runs the Console key toggles it,
// and testers (PliqController::isTester) get a small "LOG" button for it.
#pragma once

#include <string>
#include <vector>

#include "shell/Singleton.h"

namespace engine {
class Animator;
class Object;
namespace ui {
class Text;
class Button;
}  // namespace ui
}  // namespace engine

class Log : public PersistentSingleton<Log> {
  public:
    static constexpr const char* ShownState = "LogShown";
    static constexpr const char* HiddenState = "LogHidden";
    // The text keeps about this many characters; older lines go first.
    static constexpr std::size_t kMaxChars = 20000;

    bool isShowing = false;
    engine::Animator* anim = nullptr;
    std::string txtLog;
    // The panel's rows, top to bottom; the newest line is in the last one.
    std::vector<engine::ui::Text*> rows;
    engine::Object* panel = nullptr;
    engine::ui::Button* testerButton = nullptr;

    void Toggle();
    void Clear();

    void OnCreate() override;
    void OnFrame() override;

  private:
    struct Line {
        std::string text;
        bool error = false;
    };
    void Append(const std::string& text, bool error);
    void Redraw();

    unsigned long long seen_ = 0;
    std::vector<Line> lines_;
    bool dirty_ = false;
};

// The console's template, on its own canvas above every screen.
engine::Object* BuildLogConsole(engine::Object* parent, int sortOrder);
