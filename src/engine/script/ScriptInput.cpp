/*
 * Script commands that play the game by feeding pointer and key events into the world's Input and
 * stepping frames in between. A command checks its arguments, turns each target into a pixel point
 * through ScriptTargets::Resolve or Fractions, then sends events for pointer 0 and runs frames so
 * the game can react to one event before the next. Resolve handles screen fractions and "ui:"
 * itself and hands other prefixes to the registered resolvers. Two things outlive a command: the
 * resolver table and the point remembered from press until release. Bad arguments and targets
 * return an Error before an event is sent.
 */
#include "engine/script/ScriptInput.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/script/Script.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// The table is built on first use, so a subsystem may register a prefix from a static initializer
// without depending on the order in which source files are initialized.
std::map<std::string, ScriptTargets::Resolver>& Resolvers() {
    static std::map<std::string, ScriptTargets::Resolver> table;
    return table;
}

// The active check comes first, so a hidden element is reported as such instead of yielding a
// point where a press could land on something else. `error` may be null; `o` must not be.
std::optional<Vec2> CenterOf(const Object* o, std::string* error) {
    if (!o->activeInHierarchy()) {
        if (error) *error = "'" + o->Path() + "' is not active";
        return std::nullopt;
    }
    if (auto* rt = o->Get<ui::RectTransform>()) return rt->GetScreenRect().Center();
    if (error) *error = "'" + o->Path() + "' is not a UI element";
    return std::nullopt;
}

// Where a canvas draws among the active ones: a higher rank is in front.
int CanvasRank(const std::vector<ui::Canvas*>& order, const Object* o) {
    // An element whose canvas is missing from `order` gets -1, which ranks it behind the first
    // canvas in the list (0).
    const ui::Canvas* c = o->GetInParent<ui::Canvas>();
    auto it = std::find(order.begin(), order.end(), c);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// How findable an element is: shown and taking presses, shown but faded out or locked by a canvas
// group, or not active at all.
int Visibility(const Object* o) {
    if (!o->activeInHierarchy()) return 0;
    // Alpha 0.3 with blocksRaycasts set scores 2; alpha 0, or blocksRaycasts off, scores 1, which
    // still beats the 0 of an inactive element.
    ui::GroupState g = ui::CanvasGroup::StateOf(*o);
    return g.alpha > 0 && g.blocksRaycasts ? 2 : 1;
}

// A UI element by object path, else a button (then a text) whose label reads `arg`. Among several
// such, the most visible wins, then the frontmost canvas, then the first found; so "Collect" finds
// the reward screen that is showing, not one of its hidden siblings.
std::optional<Vec2> ResolveUi(World& world, const std::string& arg, std::string* error) {
    // A path match is final: if that object is inactive or has no RectTransform, the lookup fails
    // with that reason and labels are not tried.
    if (Object* o = world.Find(arg)) return CenterOf(o, error);
    std::vector<ui::Canvas*> order = ui::Canvas::InDrawOrder(world);
    // `found` must not be empty, since CenterOf dereferences the winner. The comparisons are
    // strict, so a full tie keeps the earlier entry: visibilities 0, 2, 2 on canvas ranks 3, 0, 1
    // pick the third. A winner can still score 0 when nothing better matched, and CenterOf then
    // fails with the "not active" message.
    auto pick = [&](const std::vector<const Object*>& found) -> std::optional<Vec2> {
        const Object* best = nullptr;
        for (const Object* o : found) {
            if (!best) {
                best = o;
                continue;
            }
            int v = Visibility(o), bv = Visibility(best);
            if (v > bv || (v == bv && CanvasRank(order, o) > CanvasRank(order, best))) best = o;
        }
        return CenterOf(best, error);
    };
    std::vector<const Object*> buttons;
    for (ui::Button* b : world.FindObjectsOfType<ui::Button>(true))
        for (ui::Text* t : b->object().GetAllInChildren<ui::Text>(true))
            if (t->text == arg) {
                // The button is stored, not its text, so the press aims at the button's centre;
                // the break keeps a button with two matching texts from being listed twice.
                buttons.push_back(&b->object());
                break;
            }
    if (!buttons.empty()) return pick(buttons);
    std::vector<const Object*> texts;
    for (ui::Text* t : world.FindObjectsOfType<ui::Text>(true))
        if (t->text == arg) {
            const Object* target = &t->object();
            if (auto* b = t->object().GetInParent<ui::Button>()) target = &b->object();
            texts.push_back(target);
        }
    if (!texts.empty()) return pick(texts);
    if (error) *error = "no UI element '" + arg + "' (by path or label)";
    return std::nullopt;
}

// Both ends of the range are allowed: on a 1080 by 1920 screen, 0.5 and 0.25 give (540, 480), and
// 1 and 1 give (1080, 1920).
std::optional<Vec2> Fractions(const std::string& xs, const std::string& ys, std::string* error) {
    double x, y;
    if (!ParseNumber(xs, x) || !ParseNumber(ys, y) || x < 0 || x > 1 || y < 0 || y > 1) {
        if (error) *error = "screen fractions must be numbers from 0 to 1";
        return std::nullopt;
    }
    return Vec2{static_cast<float>(x) * Screen::width(), static_cast<float>(y) * Screen::height()};
}

// Where the pointer went down for a press that is not released yet.
std::optional<Vec2>& PressedAt() {
    // Set by press and cleared by release, which are separate commands and so cannot share a
    // local. A second press before a release replaces the point.
    static std::optional<Vec2> at;
    return at;
}

ScriptResult Usage(const char* usage) {
    return ScriptResult::Error(std::string("usage: ") + usage);
}

// Spreads the move over the frames that fit in `seconds`, rounded to the nearest and at least 2.
// At 60 frames a second, 0.4 seconds make 24 moves; the frames after the press and the release
// bring the run to 26. A script's own SECONDS must pass TooLong first, because the step count has
// to fit an int.
void Drag(ScriptHost& host, Vec2 from, Vec2 to, double seconds) {
    Input& input = host.world().input();
    int steps = std::max(2, static_cast<int>(seconds / host.frameTime() + 0.5));
    input.PointerDown(0, from);
    host.RunFrames(1);
    // Starts at 1 because the press already put the pointer at `from`, and ends on the fraction 1,
    // so the pointer arrives a frame before it is released.
    for (int i = 1; i <= steps; ++i) {
        input.PointerMove(0, Lerp(from, to, static_cast<float>(i) / steps));
        host.RunFrames(1);
    }
    input.PointerUp(0, to);
    host.RunFrames(1);
}

}  // namespace

// Registering a prefix again replaces its resolver. A resolver registered as "ui" is never called,
// because Resolve handles that prefix before it looks in the table.
void ScriptTargets::Register(const std::string& prefix, Resolver resolver) {
    Resolvers()[prefix] = std::move(resolver);
}

std::optional<Vec2> ScriptTargets::Resolve(World& world, const std::string& target, std::string* error) {
    // The colon is looked for before the comma, so "cell:3,4" goes to the "cell" resolver with
    // "3,4" and is not read as fractions. The first colon splits, so "ui:Shop:Buy" looks for
    // "Shop:Buy".
    auto colon = target.find(':');
    if (colon == std::string::npos) {
        auto comma = target.find(',');
        if (comma == std::string::npos) {
            if (error) *error = "a target is X,Y (screen fractions) or PREFIX:NAME, not '" + target + "'";
            return std::nullopt;
        }
        return Fractions(target.substr(0, comma), target.substr(comma + 1), error);
    }
    std::string prefix = target.substr(0, colon);
    std::string arg = target.substr(colon + 1);
    if (prefix == "ui") return ResolveUi(world, arg, error);
    auto it = Resolvers().find(prefix);
    if (it == Resolvers().end()) {
        if (error) *error = "unknown target kind '" + prefix + ":'";
        return std::nullopt;
    }
    return it->second(world, arg, error);
}

void RegisterInputScriptCommands() {
    ScriptCommands::Register("tap", "tap TARGET", [](ScriptHost& host, const ScriptLine& line) {
        // args includes the command word, so one argument means a size of 2.
        if (line.args.size() != 2) return Usage("tap TARGET");
        std::string error;
        auto p = ScriptTargets::Resolve(host.world(), line.args[1], &error);
        if (!p) return ScriptResult::Error("tap " + line.args[1] + ": " + error);
        // The point is fixed before the press, and the release reuses it even if the target moves
        // or vanishes in the frame between. Without that frame, press and release would reach the
        // game in the same step.
        host.world().input().PointerDown(0, *p);
        host.RunFrames(1);
        host.world().input().PointerUp(0, *p);
        host.RunFrames(1);
        return ScriptResult::Ok();
    });
    ScriptCommands::Register("drag", "drag FROM TO [SECONDS]", [](ScriptHost& host, const ScriptLine& line) {
        if (line.args.size() != 3 && line.args.size() != 4) return Usage("drag FROM TO [SECONDS]");
        double seconds = 0.4;
        if (line.args.size() == 4 && (!ParseNumber(line.args[3], seconds) || seconds < 0))
            return ScriptResult::Error("drag: SECONDS must be a number >= 0");
        // The length check needs the argument as written for its message, so it applies to the
        // four-word form; the default is short enough without it.
        if (line.args.size() == 4)
            if (auto tooLong = host.TooLong("drag", line.args[3], seconds))
                return ScriptResult::Error(*tooLong);
        std::string error;
        // Both ends are resolved before the press, so a bad TO fails with no pointer left down. TO
        // is therefore where that target stood before the drag began.
        auto from = ScriptTargets::Resolve(host.world(), line.args[1], &error);
        if (!from) return ScriptResult::Error("drag from " + line.args[1] + ": " + error);
        auto to = ScriptTargets::Resolve(host.world(), line.args[2], &error);
        if (!to) return ScriptResult::Error("drag to " + line.args[2] + ": " + error);
        Drag(host, *from, *to, seconds);
        return ScriptResult::Ok();
    });
    ScriptCommands::Register(
        "swipe", "swipe X1 Y1 X2 Y2 SECONDS", [](ScriptHost& host, const ScriptLine& line) {
            if (line.args.size() != 6) return Usage("swipe X1 Y1 X2 Y2 SECONDS");
            std::string error;
            auto from = Fractions(line.args[1], line.args[2], &error);
            auto to = from ? Fractions(line.args[3], line.args[4], &error) : std::nullopt;
            double seconds;
            if (!from || !to) return ScriptResult::Error("swipe: " + error);
            if (!ParseNumber(line.args[5], seconds) || seconds < 0)
                return ScriptResult::Error("swipe: SECONDS must be >= 0");
            if (auto tooLong = host.TooLong("swipe", line.args[5], seconds))
                return ScriptResult::Error(*tooLong);
            Drag(host, *from, *to, seconds);
            return ScriptResult::Ok();
        });
    ScriptCommands::Register("hold", "hold TARGET SECONDS", [](ScriptHost& host, const ScriptLine& line) {
        if (line.args.size() != 3) return Usage("hold TARGET SECONDS");
        double seconds;
        if (!ParseNumber(line.args[2], seconds) || seconds < 0)
            return ScriptResult::Error("hold: SECONDS must be a number >= 0");
        std::string error;
        auto p = ScriptTargets::Resolve(host.world(), line.args[1], &error);
        if (!p) return ScriptResult::Error("hold " + line.args[1] + ": " + error);
        host.world().input().PointerDown(0, *p);
        host.RunFrames(1);
        // The press has already had a frame of its own, so the pointer stays down for that frame
        // plus SECONDS.
        host.RunSeconds(seconds);
        host.world().input().PointerUp(0, *p);
        host.RunFrames(1);
        return ScriptResult::Ok();
    });
    ScriptCommands::Register("press", "press TARGET", [](ScriptHost& host, const ScriptLine& line) {
        if (line.args.size() != 2) return Usage("press TARGET");
        std::string error;
        auto p = ScriptTargets::Resolve(host.world(), line.args[1], &error);
        if (!p) return ScriptResult::Error("press " + line.args[1] + ": " + error);
        // The pixel point is kept, not the target, so release lifts the pointer where it went down
        // even if the object has since moved or gone.
        PressedAt() = *p;
        host.world().input().PointerDown(0, *p);
        host.RunFrames(1);
        return ScriptResult::Ok();
    });
    ScriptCommands::Register("release", "release", [](ScriptHost& host, const ScriptLine& line) {
        if (line.args.size() != 1) return Usage("release");
        if (!PressedAt()) return ScriptResult::Error("release: nothing is pressed (press TARGET first)");
        // The stored point has to be read before the reset empties it. After that, another release
        // is an error until the next press.
        host.world().input().PointerUp(0, *PressedAt());
        PressedAt().reset();
        host.RunFrames(1);
        return ScriptResult::Ok();
    });
    ScriptCommands::Register("key", "key NAME", [](ScriptHost& host, const ScriptLine& line) {
        if (line.args.size() != 2) return Usage("key NAME");
        // Back and Escape are two names for one key. Names must match exactly, so "escape" is
        // refused.
        static const std::map<std::string, Key> kKeys{{"Escape", Key::Escape},
                                                      {"Back", Key::Escape},
                                                      {"Enter", Key::Enter},
                                                      {"Space", Key::Space},
                                                      {"Console", Key::Console}};
        auto it = kKeys.find(line.args[1]);
        if (it == kKeys.end())
            return ScriptResult::Error("key: unknown key '" + line.args[1] +
                                       "' (Escape, Back, Enter, Space, Console)");
        host.world().input().KeyDown(it->second);
        host.RunFrames(1);
        return ScriptResult::Ok();
    });
}

}  // namespace engine
