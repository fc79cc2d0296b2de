/*
 * Turns the tutorial table's text into events in two stages: Parse checks each entry by itself and
 * drops the bad ones with a warning, and MakeEvents builds one event for each row left. LoadEvents
 * chains the two for the running game. Check starts from the same Parse but goes further,
 * comparing each row with the levels and booster unlocks it refers to, and returns the faults as
 * texts. Later stages lean on Parse: they take the value ranges, the message names and the
 * two-step shape of a lesson as given.
 */
#include "tutorial/TutorialTable.h"

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "puzzle/boosters/BoosterInfo.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/NewElementTutorialEvent.h"
#include "tutorial/StepTutorialEvent.h"
#include "tutorial/UserIdleHandTutEvent.h"

namespace {

using Json = nlohmann::json;

// Only these messages can start a tutorial from the table. A message type missing here is refused
// by MessageByName even though the enum has it.
constexpr GameEventType kMessages[] = {
    GameEventType::OnGameStart,      GameEventType::OnGameEnd,     GameEventType::OnUsedBooster,
    GameEventType::OnBoosterTrigger, GameEventType::OnUserIdle,    GameEventType::OnPiecePlaced,
    GameEventType::OnHammerHit,      GameEventType::OnClaimReward, GameEventType::OnMapRotate,
};

// The lesson's steps: exactly a booster focus and then the board step that booster needs, so the
// armed booster always has its target and the lesson always has a last step the player can end.
bool ParseSteps(const Json& row, std::vector<TutorialStep>& out, std::string& fault) {
    auto list = row.find("steps");
    if (list == row.end() || !list->is_array() || list->size() != 2) {
        fault = "needs \"steps\": a focus on a booster and then that booster's board step";
        return false;
    }
    for (const Json& e : *list) {
        TutorialStep step;
        // An entry that is not an object gives an empty kind and is refused just below, so the
        // later value() calls run on objects only.
        const std::string kind = e.is_object() ? e.value("step", std::string()) : std::string();
        if (!TutorialStep::KindByName(kind, step.kind)) {
            fault = "step \"" + kind + "\" is not one of focus, HammerStep3, HandStep3, place";
            return false;
        }
        step.text = e.value("text", std::string());
        if (step.kind == TutorialStep::Kind::Focus &&
            !TutorialStep::BoosterByName(e.value("booster", std::string()), step.booster)) {
            fault = "focus needs a booster (hammer, swap, reroll)";
            return false;
        }
        out.push_back(step);
    }
    // Indexed by booster number, in the order hammer, swap, reroll. A swap focus has booster 1, so
    // its second step must be HandStep3.
    constexpr TutorialStep::Kind kNeeds[] = {TutorialStep::Kind::HammerStep3, TutorialStep::Kind::HandStep3,
                                             TutorialStep::Kind::Place};
    // Both entries exist, because the list held exactly two and each was pushed. The first test
    // also guards the index: a focus has had its booster set to 0, 1 or 2 by BoosterByName.
    if (out[0].kind != TutorialStep::Kind::Focus || out[1].kind != kNeeds[out[0].booster]) {
        fault =
            "must be a focus and then its booster's step (hammer HammerStep3, swap HandStep3, reroll "
            "place)";
        return false;
    }
    return true;
}

}  // namespace

bool TutorialTable::MessageByName(const std::string& name, GameEventType& out) {
    for (GameEventType t : kMessages) {
        if (name == GameEventTypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

// Rows come back in table order. Without a warnings list the bad entries are still dropped, only
// silently.
std::vector<TutorialRow> TutorialTable::Parse(const std::string& text, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(std::string(ResourcePath) + ": " + w);
    };
    std::vector<TutorialRow> out;
    // With exceptions switched off, malformed text gives a discarded value. That is not an object,
    // so it ends in the same warning as a wrong top level.
    Json doc = Json::parse(text, nullptr, false);
    auto list = doc.is_object() ? doc.find("tutorials") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        warn("not an object with a \"tutorials\" list; no tutorial runs");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        // Entries are counted from 0 in the warnings, so "tutorial 0" is the first in the list.
        const std::string where = "tutorial " + std::to_string(i);
        TutorialRow row;
        GameEventType type;
        if (!e.is_object() || !e.contains("level") || !e["level"].is_number_integer() ||
            !e.contains("kind") || !e["kind"].is_string() || !e.contains("message") ||
            !e["message"].is_string()) {
            warn(where + " needs level (a whole number), kind and message (texts); left out");
            continue;
        }
        row.level = e["level"].get<int>();
        row.kind = e["kind"].get<std::string>();
        row.message = e["message"].get<std::string>();
        // The type found here is only a check; the row keeps the name, and MakeEvents looks it up
        // again.
        if (!MessageByName(row.message, type)) {
            warn(where + ": \"" + row.message + "\" is not a message a tutorial can wait for; left out");
            continue;
        }
        if (row.kind == "hand") {
            row.cell = e.value("cell", HandTutorialEvent::DefaultCell);
            row.timeWaitToTrigger = e.value("timeWaitToTrigger", HandTutorialEvent::DefaultWaitToTrigger);
            // Values out of range drop the whole row instead of being clamped. Left-out fields
            // take the event's defaults before this test.
            if (row.level < 1 || row.cell < 0 || row.timeWaitToTrigger < 1) {
                warn(where +
                     ": a hand needs a level from 1, a cell from 0 and a wait of at least 1 s; left out");
                continue;
            }
        } else if (row.kind == "newElement") {
            const std::string type = e.value("element", std::string());
            row.element.eName = e.value("title", std::string());
            row.element.description = e.value("description", std::string());
            // All four parts are required, since a popup without its title or description would
            // have nothing to say about the element.
            if (row.level < 1 || !ElementInfo::TypeByName(type, row.element.type) ||
                row.element.eName.empty() || row.element.description.empty()) {
                warn(where +
                     ": a new-element popup needs a level from 1, an element (AdLock, PointLock, "
                     "ColorLock, WoodLock, IceLock), a title and a description; left out");
                continue;
            }
        } else if (row.kind == "steps") {
            std::string fault;
            if (row.level < 1)
                fault = "a booster lesson needs a level from 1";
            else if (!ParseSteps(e, row.steps, fault))
                fault = "a booster lesson " + fault;
            if (!fault.empty()) {
                warn(where + ": " + fault + "; left out");
                continue;
            }
        } else if (row.kind != "idleHint") {
            // An idleHint row passes with no further fields and no range test on its level; any
            // other kind left at this point is unknown.
            warn(where + ": unknown kind \"" + row.kind + "\"; left out");
            continue;
        }
        out.push_back(row);
    }
    return out;
}

// Copies each row's fields into an event of the matching class. The level becomes the event's id,
// which a step lesson compares with the first value of the message it receives.
std::vector<std::shared_ptr<GameEvent>> TutorialTable::MakeEvents(const std::vector<TutorialRow>& rows) {
    std::vector<std::shared_ptr<GameEvent>> out;
    for (const TutorialRow& row : rows) {
        std::shared_ptr<GameEvent> event;
        if (row.kind == "hand") {
            auto hand = std::make_shared<HandTutorialEvent>();
            hand->cell = row.cell;
            hand->timeWaitToTrigger = row.timeWaitToTrigger;
            event = hand;
        } else if (row.kind == "idleHint") {
            event = std::make_shared<UserIdleHandTutEvent>();
        } else if (row.kind == "steps") {
            auto lesson = std::make_shared<StepTutorialEvent>();
            // The lesson's tutorialSequence stays null here, so lessons from the table are built
            // by BuildTutorialSequence.
            lesson->steps = row.steps;
            event = lesson;
        } else if (row.kind == "newElement") {
            auto popup = std::make_shared<NewElementTutorialEvent>();
            popup->info = row.element;
            event = popup;
        }
        // Rows from Parse always have a known kind; this covers rows put together elsewhere.
        if (!event) continue;
        event->id = row.level;
        // The result can be ignored for parsed rows, as Parse has already accepted the name
        // through the same function.
        MessageByName(row.message, event->messageType);
        out.push_back(event);
    }
    return out;
}

namespace {

// Maps what a popup introduces to the cell type that stands for it on a board. A new element type
// needs a case here, or Check would look for None cells instead.
PlatType CellTypeOf(ElementInfoType type) {
    switch (type) {
        case ElementInfoType::AdLock:
            return PlatType::Ads;
        case ElementInfoType::PointLock:
            return PlatType::Lock;
        case ElementInfoType::ColorLock:
            return PlatType::ColorLock;
        case ElementInfoType::WoodLock:
            return PlatType::WoodLock;
        case ElementInfoType::IceLock:
            return PlatType::IceLock;
    }
    return PlatType::None;
}

bool HasCellOfType(const LevelResource& level, PlatType type) {
    for (const LevelCell& c : level.board.cells)
        if (c.type == type) return true;
    return false;
}

// A booster lesson belongs on its booster's unlock level, and its board step needs its cells there
// at the start: a stack for the hammer, the open swap pair 6 and 12 with a stack on 6.
void CheckLesson(const TutorialRow& row, const LevelResource& level, int unlock, const std::string& what,
                 std::vector<std::string>& faults) {
    // Parse lets a lesson through only with exactly two steps, the focus first, so both indexes
    // are valid.
    const TutorialStep& focus = row.steps[0];
    const std::string booster = TutorialStep::BoosterName(focus.booster);
    // A negative unlock means that no unlock level is known, and the message says so instead of
    // printing the number. This fault does not stop the board checks below.
    if (unlock != row.level)
        faults.push_back(what + ": the " + booster + " unlocks at " +
                         (unlock < 0 ? std::string("no level (Json/BoosterInfo has none)")
                                     : "level " + std::to_string(unlock)) +
                         "; its lesson belongs on that level");
    const auto& cells = level.board.cells;
    // A reroll lesson ends in a place step, which matches neither branch, so nothing about its
    // board is checked here.
    if (row.steps[1].kind == TutorialStep::Kind::HammerStep3) {
        bool stacked = false;
        for (const LevelCell& c : cells) stacked = stacked || !c.Slots().empty();
        if (!stacked) faults.push_back(what + ": the board starts without a stack for the hammer to smash");
    } else if (row.steps[1].kind == TutorialStep::Kind::HandStep3) {
        for (int id : {6, 12}) {
            // Cells are numbered from 0, so a board of 12 cells ends at 11 and fails for cell 12.
            if (id >= static_cast<int>(cells.size()) ||
                cells[static_cast<std::size_t>(id)].type != PlatType::Open) {
                faults.push_back(what + ": the swap pair needs cell " + std::to_string(id) + " open");
                // Leaving at the first fault also protects the read of cell 6 below, which is
                // reached only when both cells exist and are open.
                return;
            }
        }
        if (cells[6].Slots().empty()) faults.push_back(what + ": cell 6 must start with a stack to swap");
    }
}

}  // namespace

std::vector<std::string> TutorialTable::Check(const std::string& text, int levelCount,
                                              const LevelLoader& load, const BoosterUnlock& boosterUnlock) {
    // A caller can supply its own unlock lookup; otherwise the booster's info is loaded, and one
    // that cannot be loaded counts as -1.
    auto unlockOf = [&](const std::string& key) {
        if (boosterUnlock) return boosterUnlock(key);
        std::optional<BoosterInfo> info = BoosterInfo::Load(key);
        return info ? info->levelUnlock : -1;
    };
    std::vector<std::string> faults;
    // The warnings from Parse become the first faults. Rows it dropped are not in the list, so the
    // checks below do not report them a second time.
    std::vector<TutorialRow> rows = Parse(text, &faults);
    const std::string prefix = std::string(ResourcePath) + ": ";  // the caller names the table
    // Parse puts the resource path in front of each warning, which would repeat the table's name
    // here. The rfind from position 0 only tests whether the text starts with that prefix.
    for (std::string& f : faults)
        if (f.rfind(prefix, 0) == 0) f.erase(0, prefix.size());
    // Each level is loaded at most once, as the scan for earlier cells visits the same levels for
    // several rows. A level that failed to load is remembered too, as an empty entry.
    std::map<int, std::optional<LevelResource>> cache;
    auto level = [&](int n) -> const LevelResource* {
        auto it = cache.find(n);
        if (it == cache.end()) it = cache.emplace(n, load(n)).first;
        // The pointer leads into the map. Map entries do not move when others are added, so it
        // stays valid while further levels are loaded; a container that relocates its elements
        // would break this.
        return it->second ? &*it->second : nullptr;
    };
    std::set<std::pair<std::string, int>> seen;
    for (const TutorialRow& row : rows) {
        const std::string what = row.kind + " tutorial of level " + std::to_string(row.level);
        // The pair of kind and level must be unique, so a hand and a popup may share a level but
        // two hands may not. A repeated row is reported and still goes through the remaining
        // checks.
        if (!seen.insert({row.kind, row.level}).second) faults.push_back(what + " is listed twice");
        // An idle hint is not tied to a board, so its level is neither loaded nor compared with
        // the level count.
        if (row.kind == "idleHint") continue;
        if (row.level > levelCount) {
            faults.push_back(what + ": there is no level " + std::to_string(row.level) + " (levels run to " +
                             std::to_string(levelCount) + ")");
            continue;
        }
        const LevelResource* l = level(row.level);
        if (!l) {
            faults.push_back(what + ": level " + std::to_string(row.level) + " cannot be read");
            continue;
        }
        if (row.kind == "hand") {
            // Parse has already refused negative cells, so only the upper end is tested: on a
            // board of 20 cells, 19 passes and 20 is a fault.
            if (row.cell >= static_cast<int>(l->board.cells.size())) {
                faults.push_back(what + ": cell " + std::to_string(row.cell) +
                                 " is not on the board (cells 0.." +
                                 std::to_string(l->board.cells.size() - 1) + ")");
                continue;
            }
            const LevelCell& c = l->board.cells[static_cast<std::size_t>(row.cell)];
            if (c.type != PlatType::Open || !c.Slots().empty())
                faults.push_back(what + ": cell " + std::to_string(row.cell) +
                                 " must be open and empty for the first stack to land on it");
        } else if (row.kind == "steps") {
            // The focus step's booster number becomes the resource key by which its unlock level
            // is found.
            CheckLesson(row, *l, unlockOf(TutorialStep::BoosterKey(row.steps[0].booster)), what, faults);
        } else if (row.kind == "newElement") {
            const PlatType type = CellTypeOf(row.element.type);
            const char* name = ElementInfo::TypeName(row.element.type);
            if (!HasCellOfType(*l, type)) {
                faults.push_back(what + ": the level has no cell of type " + std::string(name) +
                                 " to introduce");
                continue;
            }
            // Looks for the element on the levels before this one and stops at the first hit. For
            // a popup on level 8 whose cell type is already on levels 3 and 5, only level 3 is
            // reported. Earlier levels that cannot be read are passed over.
            for (int n = 1; n < row.level; ++n) {
                if (const LevelResource* earlier = level(n); earlier && HasCellOfType(*earlier, type)) {
                    faults.push_back(what + ": level " + std::to_string(n) + " already has a cell of type " +
                                     std::string(name) + "; the popup belongs on the first level with one");
                    break;
                }
            }
        }
    }
    return faults;
}

// A missing table gives an empty list, and a bad entry costs only its own tutorial: its warning is
// logged and the other rows still become events. The comparison with the levels in Check is not
// part of this path.
std::vector<std::shared_ptr<GameEvent>> TutorialTable::LoadEvents() {
    std::optional<std::string> text = engine::Resources::LoadText(ResourcePath);
    if (!text) {
        engine::Log::Warning(std::string(ResourcePath) + " is missing; no tutorial runs");
        return {};
    }
    std::vector<std::string> warnings;
    std::vector<TutorialRow> rows = Parse(*text, &warnings);
    for (const std::string& w : warnings) engine::Log::Warning(w);
    return MakeEvents(rows);
}
