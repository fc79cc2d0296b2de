/*
 * Lets scripts open screens by name and press their close controls. A fixed table pairs each name
 * with a test that its template is set and a call that opens it with harmless sample arguments;
 * Available and Open both read that table through the current UIController. RegisterScriptCommands
 * ties this to the script engine: the "screen" command goes through Open, and the "close" target
 * turns a showing screen into a point on the display.
 */
#include "ui/ScreenCatalog.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "shell/Constants.h"
#include "shell/UICanvas.h"
#include "shell/UIController.h"
#include "ui/BackKeyHandler.h"

namespace screen_catalog {

namespace {

// Taking the member pointer as a template argument makes each instance a plain function, so a
// table row can name its field without a lambda. It reports whether that field holds a template.
template <UIController::Template UIController::*field>
bool Installed(const UIController& ui) {
    return static_cast<bool>(ui.*field);
}

}  // namespace

const std::vector<Entry>& Entries() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<Entry> entries = {
        {"SettingPopup", Installed<&UIController::settingUIObject>,
         [](UIController& ui) { ui.ShowSettingUI(); }},
        {"DailyRewardUI", Installed<&UIController::dailyRewardUIObject>,
         [](UIController& ui) { ui.ShowDailyRewardUI(); }},
        {"WeeklyQuestUI", Installed<&UIController::weeklyQuestUIObject>,
         [](UIController& ui) { ui.ShowWeeklyRewardUI(); }},
        // An empty reward list: the popup pays nothing when it closes.
        {"RewardPopupUI", Installed<&UIController::rewardPopupObject>,
         [](UIController& ui) { ui.ShowRewardPopup("REWARD", "", "", {}, nullptr, true); }},
        {"NotificationPopup", Installed<&UIController::notiPopupObject>,
         [](UIController& ui) { ui.ShowNoti("NOTICE", "", nullptr); }},
        // The reward screen only shows what its opener has paid.
        {"RewardUI", Installed<&UIController::rewardUIObject>,
         [](UIController& ui) {
             ui.ShowRewardScreen(0, {{Constants::Item::COIN, 1}}, nullptr);
         }},
        {"NotificationLoseLife", Installed<&UIController::notiLoseLife>,
         [](UIController& ui) { ui.ShowNotiLoseLife(nullptr, "", false); }},
        {"OutOfEnergyPopup", Installed<&UIController::GetLifePopup>,
         [](UIController& ui) { ui.ShowBuyEnergyUI(); }},
    };
    return entries;
}

// Names come in table order; without a UIController the list is empty.
std::vector<std::string> Available() {
    std::vector<std::string> names;
    UIController* ui = UIController::Instance();
    if (!ui) return names;
    for (const Entry& e : Entries())
        if (e.available(*ui)) names.push_back(e.name);
    return names;
}

// True means the opener was called, not that a screen is now showing. A null `error` is allowed
// and drops the message.
bool Open(const std::string& name, std::string* error) {
    UIController* ui = UIController::Instance();
    for (const Entry& e : Entries()) {
        if (e.name != name) continue;
        // The missing controller is tested only after the name has matched, so a misspelt name
        // gets the list of known names even where no UIController exists.
        if (!ui || !e.available(*ui)) {
            if (error) *error = "'" + name + "' cannot be opened in this scene";
            return false;
        }
        e.open(*ui);
        return true;
    }
    if (error) {
        *error = "no screen '" + name + "'; known:";
        for (const Entry& e : Entries()) *error += " " + e.name;
    }
    return false;
}

namespace {

// The showing screen whose root is named `name` (the frontmost of several), or the front one.
UICanvas* ScreenNamed(engine::World& world, const std::string& name) {
    // "top" is a reserved word here and is never compared with the names of root objects.
    if (name == "top") return BackKeyHandler::TopScreen(world);
    UICanvas* found = nullptr;
    for (UICanvas* s : world.FindObjectsOfType<UICanvas>())
        if (s->object().name() == name && s->object().activeInHierarchy() && !s->object().IsPendingDestroy())
            found = s;
    return found;
}

// Answers with the centre of the close control's screen rectangle, the point a scripted press aims
// at. Whether the button takes presses is not checked, so a showing but disabled control still
// resolves.
std::optional<engine::Vec2> ResolveClose(engine::World& world, const std::string& name, std::string* error) {
    UICanvas* screen = ScreenNamed(world, name);
    if (!screen) {
        if (error) *error = "no screen '" + name + "' is showing";
        return std::nullopt;
    }
    engine::ui::Button* close = screen->CloseControl();
    if (!close || !close->object().activeInHierarchy()) {
        if (error) *error = "'" + name + "' has no close control showing";
        return std::nullopt;
    }
    auto* rt = close->Get<engine::ui::RectTransform>();
    if (!rt) {
        if (error) *error = "the close control of '" + name + "' is not a UI element";
        return std::nullopt;
    }
    return rt->GetScreenRect().Center();
}

}  // namespace

void RegisterScriptCommands() {
    engine::ScriptTargets::Register("close", ResolveClose);
    engine::ScriptCommands::Register("screen", "screen open NAME",
                                     [](engine::ScriptHost& host, const engine::ScriptLine& line) {
                                         // The command word itself is args[0], so "screen open
                                         // RewardUI" has three arguments and the screen's name is
                                         // args[2].
                                         if (line.args.size() != 3 || line.args[1] != "open")
                                             return engine::ScriptResult::Error("usage: screen open NAME");
                                         std::string error;
                                         if (!Open(line.args[2], &error))
                                             return engine::ScriptResult::Error("screen open: " + error);
                                         // One frame runs before the command returns, so the next
                                         // script line meets a world that has already updated with
                                         // the screen opened.
                                         host.RunFrames(1);
                                         return engine::ScriptResult::Ok();
                                     });
}

}  // namespace screen_catalog
