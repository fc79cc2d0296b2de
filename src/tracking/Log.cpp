/*
 * Mirrors the application log into an on-screen panel by polling. Each frame compares the log's
 * running count with seen_, and Append stores new lines twice: as marked-up text in txtLog and as
 * plain entries in lines_, which Redraw copies into the rows. Drawing waits while the panel is
 * hidden, with dirty_ remembering that it is due. BuildLogConsole creates the object tree and
 * wires the buttons and the fade to it.
 */
#include "tracking/Log.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Log.h"
#include "engine/present/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuild.h"
#include "shell/GameSetup.h"
#include "tracking/PliqController.h"
#include "tracking/TesterObj.h"

namespace {

constexpr int kRows = 36;
const engine::Color kErrorColor = engine::Color::FromRGBA8(0xFF5A5AFF);
const engine::Color kLineColor = engine::Color::FromRGBA8(0xE8E8E8FF);

}  // namespace

void Log::OnCreate() {
    PersistentSingleton<Log>::OnCreate();
    if (IsDuplicate()) return;
    // Lines written from now on.
    seen_ = engine::Log::Written();
}

void Log::OnFrame() {
    if (GameSetup::Options().dev && engine::Input::GetKeyDown(engine::Key::Console)) Toggle();
    // The tester flag arrives with the backend configuration, after the button first woke.
    if (testerButton && !testerButton->object().activeSelf()) {
        PliqController* backend = PliqController::Instance();
        if (backend && backend->isTester) testerButton->object().SetActive(true);
    }
    unsigned long long written = engine::Log::Written();
    if (written != seen_) {
        // Caps one frame's catch-up: if 5000 lines were written since the last frame, 4096 are
        // requested and the other 904 are skipped for good, because seen_ jumps to the full count.
        std::size_t fresh = static_cast<std::size_t>(std::min<unsigned long long>(written - seen_, 4096));
        seen_ = written;
        for (const engine::LogEntry& e : engine::Log::Recent(fresh)) {
            if (e.level == engine::LogLevel::Warning) continue;
            Append(e.text, e.level == engine::LogLevel::Error);
        }
    }
    if (dirty_ && isShowing) Redraw();
}

void Log::Append(const std::string& text, bool error) {
    if (error) {
        // The message, a line break, its stack trace (none) and a line break.
        txtLog += "<color=red>" + text + "\n\n</color>";
        // An error takes two entries, the message and a blank one, so the panel shows the same gap
        // as the text.
        lines_.push_back({text, true});
        lines_.push_back({"", true});
    } else {
        txtLog += text + "\n";
        lines_.push_back({text, false});
    }
    if (txtLog.size() > kMaxChars) {
        // The cut moves forward to a line end. At 20500 characters the search starts at 500; a
        // break at 530 removes 531 characters and leaves 19969. With no break found, exactly 500
        // go.
        std::size_t cut = txtLog.find('\n', txtLog.size() - kMaxChars);
        txtLog.erase(0, cut == std::string::npos ? txtLog.size() - kMaxChars : cut + 1);
        // A cut inside a red part leaves its closing mark; the opening one goes with the cut.
    }
    // Trimming waits for more than 144 entries and then keeps the newest 36, so the vector is not
    // shifted for each new line. What stays must cover the rows on the panel.
    if (lines_.size() > static_cast<std::size_t>(kRows) * 4)
        lines_.erase(lines_.begin(), lines_.end() - kRows);
    dirty_ = true;
}

void Log::Redraw() {
    dirty_ = false;
    std::size_t n = rows.size();
    // With 50 entries and 36 rows, first is 14 and the rows show entries 14 to 49. With 10 entries
    // it is 0: they fill the top ten rows and the rest are emptied.
    std::size_t first = lines_.size() > n ? lines_.size() - n : 0;
    for (std::size_t i = 0; i < n; ++i) {
        engine::ui::Text* row = rows[i];
        if (!row) continue;
        std::size_t at = first + i;
        if (at < lines_.size()) {
            row->text = lines_[at].text;
            row->color = lines_[at].error ? kErrorColor : kLineColor;
        } else {
            row->text.clear();
        }
    }
}

void Log::Toggle() {
    isShowing = !isShowing;
    // Only showing switches the panel on at once. Hiding leaves it active so the fade can be seen;
    // the state-end listener switches it off.
    if (panel && isShowing) panel->SetActive(true);
    if (isShowing) Redraw();
    if (anim) anim->Play(isShowing ? ShownState : HiddenState);
}

// seen_ stays as it is, so cleared lines are not read back from the log on the next frame.
void Log::Clear() {
    txtLog.clear();
    lines_.clear();
    dirty_ = true;
    Redraw();
}

engine::Object* BuildLogConsole(engine::Object* parent, int sortOrder) {
    using namespace engine;
    World::BuildScope scope;
    Object* root = ui::MakeCanvas(*World::Current(), "LogConsole", sortOrder, {1080, 1920}, parent);
    root->Get<ui::Canvas>()->raycastTarget = false;
    // Written `::Log` because the using directive makes plain `Log` ambiguous with engine::Log.
    auto* console = root->Add<::Log>();

    ui::Image* back = ui::MakePanel(root, "Panel", {0, 0.45f}, {1, 1}, Color(0.02f, 0.03f, 0.06f, 0.86f));
    console->panel = &back->object();
    auto* group = console->panel->Add<ui::CanvasGroup>();
    group->alpha = 0;
    for (int i = 0; i < kRows; ++i) {
        // Rows are equal slices counted down from the top: row 0 spans 1 to 35/36 and row 35 ends
        // at 0.
        float top = 1.0f - static_cast<float>(i) / kRows, bottom = 1.0f - static_cast<float>(i + 1) / kRows;
        ui::RectTransform* slot =
            ui::MakeRect(console->panel, "Row" + std::to_string(i), {0.02f, bottom}, {0.98f, top});
        ui::Text* row = ui::MakeText(&slot->object(), "Text", "", 22, kLineColor);
        row->alignment = TextAnchor::MiddleLeft;
        row->wrap = false;
        console->rows.push_back(row);
    }
    ui::Button* clear = ui::MakeButton(console->panel, "ClearButton", {160, 64}, {0, 0},
                                       Color::FromRGBA8(0x56607AFF), "CLEAR", 16);
    clear->Get<ui::RectTransform>()->SetAnchors({1, 0}, {1, 0});
    clear->Get<ui::RectTransform>()->SetAnchoredPosition({-100, 50});
    engine::Ref<::Log> ref(console);
    clear->onClick.Add([ref] {
        if (::Log* c = ref.get()) c->Clear();
    });
    console->panel->SetActive(false);

    // Shown and hidden by fading the panel; hidden at the end of "LogHidden".
    auto* anim = root->Add<Animator>();
    anim->AddState(::Log::ShownState, 0.2f);
    anim->AddState(::Log::HiddenState, 0.2f);
    // Keeps the fade running when game time is slowed or stopped.
    anim->unscaledTime = true;
    Ref<ui::CanvasGroup> fade(group);
    anim->visual = [fade](Animator& a) {
        ui::CanvasGroup* g = fade.get();
        if (!g) return;
        float t = std::clamp(a.NormalizedTime(), 0.0f, 1.0f);
        // The two states mirror each other: a quarter of the way through, showing gives alpha 0.25
        // and hiding 0.75.
        g->alpha = a.CurrentState() == ::Log::ShownState ? t : 1 - t;
    };
    anim->onStateEnd.Add([ref](const std::string& state) {
        ::Log* c = ref.get();
        // isShowing is checked again so that a console reopened before this event arrives keeps
        // its panel.
        if (c && c->panel && state == ::Log::HiddenState && !c->isShowing) c->panel->SetActive(false);
    });
    console->anim = anim;

    // Testers open it from a small button at the screen's top-left corner.
    ui::Button* open =
        ui::MakeButton(root, "LogButton", {110, 56}, {0, 0}, Color::FromRGBA8(0x8E6BD8CC), "LOG", 14);
    open->Get<ui::RectTransform>()->SetAnchors({0, 1}, {0, 1});
    open->Get<ui::RectTransform>()->SetAnchoredPosition({70, -150});
    open->onClick.Add([ref] {
        if (::Log* c = ref.get()) c->Toggle();
    });
    open->object().Add<TesterObj>();
    console->testerButton = open;
    return root;
}
