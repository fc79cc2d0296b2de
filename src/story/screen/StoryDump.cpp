/*
 * Lets a script put the story into a chosen state and read the result back as JSON.
 * RegisterStoryDumpSection registers the command and the inspector section, and on its first call
 * a listener that collects tracking records. The command rewrites the player's story record,
 * reloads the chapter and opens repair mode; the section looks up the live screen, button, list
 * and conversation at each dump and reports null for what is absent.
 */
#include "story/screen/StoryDump.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Inspector.h"
#include "engine/present/Animator.h"
#include "engine/script/Script.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progress/store/PrefInfo.h"
#include "shell/GameSetup.h"
#include "story/list/ButtonPlayStory.h"
#include "story/list/InforElementStoryUI.h"
#include "story/list/ListStoryPopup.h"
#include "story/repair/BuildButton.h"
#include "story/repair/Repair.h"
#include "story/repair/RepairController.h"
#include "story/repair/StoryLoad.h"
#include "story/screen/StoryScreen.h"
#include "story/talk/ConversationPlayer.h"
#include "tracking/TrackingController.h"

using nlohmann::json;

namespace {

// The records live in a function static, so they build up for the whole run and every dump shows
// the full history so far.
std::vector<json>& Tracked() {
    static std::vector<json> records;
    return records;
}

// Searches for the class name inside the type name, so extra text around it does no harm. Any type
// that matches none of the three is reported as a plain repair.
const char* KindOf(const Repair* r) {
    std::string t = r->TypeName();
    if (t.find("RepairFire") != std::string::npos) return "fire";
    if (t.find("RepairPeople") != std::string::npos) return "people";
    if (t.find("RepairFinal") != std::string::npos) return "final";
    return "repair";
}

const char* LookName(InforElementStoryUI::Look look) {
    switch (look) {
        case InforElementStoryUI::Look::Locked:
            return "locked";
        case InforElementStoryUI::Look::Old:
            return "current";
        case InforElementStoryUI::Look::Unlocked:
            return "unlocked";
        case InforElementStoryUI::Look::Completed:
            return "done";
    }
    // Reached only by a value outside the four cases above.
    return "";
}

// A chapter that is not loaded becomes JSON null, which a reader can tell apart from a chapter
// with an empty item list.
json DumpChapter(RepairController* c) {
    if (!c) return nullptr;
    json items = json::array();
    for (Repair* r : c->repairs)
        items.push_back({{"name", r->itemName},
                         {"kind", KindOf(r)},
                         {"state", r->animator ? r->animator->CurrentState() : ""},
                         {"done", r->IsDone()},
                         {"progress", r->Progress()},
                         {"cost", r->Cost()},
                         {"remaining", r->Remaining()},
                         {"buildable", r->buildable()},
                         {"marker", r->button && r->button->activeInHierarchy()},
                         {"adding", r->AddingProgress},
                         {"speed", r->speedIncreaseRate}});
    // Despite its name, isRepairing holds the index of the item under repair, or null when there
    // is none. Index 0 is therefore a real item and must not be read as "no".
    return {{"id", static_cast<int>(c->id)},
            {"items", items},
            {"isRepairing", c->IsRepairing ? json(c->IsRepairing->indexItem) : json(nullptr)},
            {"isCutSceneDone", c->isCutSceneDone},
            {"complete", c->IsComplete()},
            {"finished", c->FinishedCount()},
            {"conversationOpen", c->conversationOpen()},
            {"requireForReward", c->config.requireForReward}};
}

}  // namespace

namespace {

// "story CHAPTER before|after" (developer runs only): the player's story as if chapter CHAPTER (from
// 1) had just been entered, or with every item finished, shown in repair mode. For pictures.
engine::ScriptResult StoryCommand(engine::ScriptHost& host, const engine::ScriptLine& line) {
    const char* usage = "usage: story CHAPTER before|after";
    // The command's own name counts as args[0], so "story 3 after" has three arguments, with the
    // chapter in args[1] and the state in args[2].
    if (line.args.size() != 3 || (line.args[2] != "before" && line.args[2] != "after"))
        return engine::ScriptResult::Error(usage);
    long long chapter = 0;
    int count = StoryConfigService::Instance()->ChapterCount();
    // ParseInt has to run first, since the range checks read the value it fills in. The range also
    // keeps the index used below inside doneStories, which is given exactly count entries.
    if (!engine::ParseInt(line.args[1], chapter) || chapter < 1 || chapter > count)
        return engine::ScriptResult::Error("story: CHAPTER is 1 to " + std::to_string(count));
    if (!GameSetup::Options().dev)
        return engine::ScriptResult::Error("story: a developer command (needs --dev)");
    StoryScreen* screen = StoryScreen::Instance();
    if (!screen || !screen->loader) return engine::ScriptResult::Error("story: the home screen is not open");
    // This is a reference to the player's own record, so the edits below replace the real progress
    // and are saved further down.
    StoryData& d = StoryComponent::GetDecorData();
    bool after = line.args[2] == "after";
    d.indexCurrentStory = static_cast<int>(chapter) - 1;
    d.doneStories.assign(static_cast<std::size_t>(count), {});
    // For "story 3 after" the index is 2 and stories 0 and 1 are marked done. The chosen chapter
    // stays unmarked even with "after"; only its items are finished.
    for (int i = 0; i < d.indexCurrentStory; ++i) d.doneStories[static_cast<std::size_t>(i)].done = true;
    d.doneIntro = d.doneIntroBeginGameplay = true;
    // Empty lists make LoadCurrentStory take its fresh branch, which sizes them to the chapter's
    // own item count.
    d.doneRepairs.clear();
    d.repairProgress.clear();
    // With this flag set, ShowInfoPanelOnce returns early and its panel stays out of the pictures.
    PrefInfo::SetDoneTutDecoration();
    // Repair mode is left before the load, because loading another chapter destroys the one on
    // screen.
    screen->ExitRepairMode();
    screen->loader->LoadCurrentStory(nullptr);
    if (RepairController* c = screen->loader->GetCurrentStory()) {
        // This has to follow the load, as the list was empty until then and there was nothing to
        // fill. The second set-up then shows the items in the new state.
        std::fill(d.doneRepairs.begin(), d.doneRepairs.end(), after);
        c->OnSetUpRepair();
    }
    StoryComponent::SaveData();
    screen->EnterRepairMode();
    // One frame passes with the repair view open before the script goes on.
    host.RunFrames(1);
    return engine::ScriptResult::Ok();
}

}  // namespace

void RegisterStoryDumpSection() {
    engine::ScriptCommands::Register("story", "story CHAPTER before|after", StoryCommand);
    // Guards only the tracking listener: a second one would store every record twice.
    static bool watching = false;
    if (!watching) {
        watching = true;
        TrackingController::DecorRecords().Add([](const TrackingController::DecorRecord& r) {
            Tracked().push_back({{"event", r.win ? "win" : "start"}, {"item", r.itemName}});
        });
    }
    engine::Inspector::AddSection("story", [](engine::World& world) -> json {
        StoryScreen* screen = StoryScreen::Instance();
        json out;
        const StoryData& d = StoryComponent::GetDecorData();
        out["data"] = d;
        out["chapters"] = StoryConfigService::Instance()->ChapterCount();
        out["tracked"] = Tracked();
        // Null stands unless a story screen exists, in which case the block below replaces it.
        out["screen"] = nullptr;
        if (screen) {
            RepairController* chapter = screen->loader ? screen->loader->GetCurrentStory() : nullptr;
            json s;
            s["repairMode"] = screen->repairMode();
            s["chapter"] = DumpChapter(chapter);
            s["buildButton"] =
                screen->buildButton
                    ? json{{"held", screen->buildButton->onHold},
                           {"shown", screen->storyButtons && screen->storyButtons->activeInHierarchy()},
                           {"pulses", screen->buildButton->pulses()}}
                    : json(nullptr);
            // Two separate counts let a script see flights still under way: 5 started and 3 landed
            // leaves 2 in the air.
            s["flights"] = {{"started", screen->flightsStarted()}, {"landed", screen->flightsLanded()}};
            s["track"] = screen->trackFill ? json(screen->trackFill->fillAmount) : json(nullptr);
            s["loadError"] = screen->loader ? screen->loader->lastError() : "";
            out["screen"] = s;
        }
        ButtonPlayStory* button = ButtonPlayStory::Instance();
        out["button"] =
            button ? json{{"badge", button->badge()},
                          {"progress", button->txtDoneRepair ? button->txtDoneRepair->text : ""},
                          {"help", button->helpObject && button->helpObject->activeSelf()},
                          {"newStory", button->newStoryObject && button->newStoryObject->activeSelf()}}
                   : json(nullptr);
        // Stays null when no list is open. If several are found, each overwrites the one before,
        // so the last is reported.
        json list = nullptr;
        for (ListStoryPopup* l : world.FindObjectsOfType<ListStoryPopup>()) {
            json entries = json::array();
            for (InforElementStoryUI* e : l->listInfor) entries.push_back(LookName(e->look()));
            list = {{"closable", l->closable()},
                    {"completing", l->completing()},
                    {"hiding", l->IsHiding()},
                    {"entries", entries}};
        }
        out["list"] = list;
        json talk = nullptr;
        for (ConversationPlayer* p : world.FindObjectsOfType<ConversationPlayer>()) {
            int i = p->current();
            const auto& lines = p->lines();
            talk = {{"line", i},
                    {"lines", lines.size()},
                    {"name", i >= 0 && i < static_cast<int>(lines.size()) ? lines[i].strName : ""},
                    {"textComplete", p->textComplete()},
                    {"hiding", p->IsHiding()}};
        }
        out["conversation"] = talk;
        return out;
    });
}
