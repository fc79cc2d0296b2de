#include "tutorial/TutorialTable.h"

#include <nlohmann/json.hpp>

#include "engine/io/Log.h"
#include "engine/io/Resources.h"
#include "tutorial/HandTutorialEvent.h"
#include "tutorial/UserIdleHandTutEvent.h"

namespace {

using Json = nlohmann::json;

constexpr GameEventType kMessages[] = {
    GameEventType::OnGameStart,      GameEventType::OnGameEnd,     GameEventType::OnUsedBooster,
    GameEventType::OnBoosterTrigger, GameEventType::OnUserIdle,    GameEventType::OnPiecePlaced,
    GameEventType::OnHammerHit,      GameEventType::OnClaimReward, GameEventType::OnMapRotate,
};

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

std::vector<TutorialRow> TutorialTable::Parse(const std::string& text, std::vector<std::string>* warnings) {
    auto warn = [&](const std::string& w) {
        if (warnings) warnings->push_back(std::string(ResourcePath) + ": " + w);
    };
    std::vector<TutorialRow> out;
    Json doc = Json::parse(text, nullptr, false);
    auto list = doc.is_object() ? doc.find("tutorials") : doc.end();
    if (!doc.is_object() || list == doc.end() || !list->is_array()) {
        warn("not an object with a \"tutorials\" list; no tutorial runs");
        return out;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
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
        if (!MessageByName(row.message, type)) {
            warn(where + ": \"" + row.message + "\" is not a message a tutorial can wait for; left out");
            continue;
        }
        if (row.kind == "hand") {
            row.cell = e.value("cell", HandTutorialEvent::DefaultCell);
            row.timeWaitToTrigger = e.value("timeWaitToTrigger", HandTutorialEvent::DefaultWaitToTrigger);
            if (row.level < 1 || row.cell < 0 || row.timeWaitToTrigger < 1) {
                warn(where +
                     ": a hand needs a level from 1, a cell from 0 and a wait of at least 1 s; left out");
                continue;
            }
        } else if (row.kind != "idleHint") {
            warn(where + ": unknown kind \"" + row.kind + "\"; left out");
            continue;
        }
        out.push_back(row);
    }
    return out;
}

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
        }
        if (!event) continue;
        event->id = row.level;
        MessageByName(row.message, event->messageType);
        out.push_back(event);
    }
    return out;
}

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
