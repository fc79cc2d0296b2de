/*
 * Turns the running puzzle into JSON for the engine's inspector and gives scripts screen points to
 * press. RegisterPuzzleInspection ties both to the engine: the "cell" and "slot" targets resolve a
 * number to a point, and four sections report the level, board, waiting stacks and goals. The JSON
 * builders read game objects without changing them, and their ordered result passes through Plain
 * before it is handed over. Objects are looked up anew at each request, so no pointer is kept from
 * one level to the next.
 */
#include "puzzle/board/PuzzleInspect.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/io/Inspector.h"
#include "engine/render/Camera.h"
#include "engine/script/Script.h"
#include "engine/script/ScriptInput.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/board/WinConditionGoal.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/obstacles/PlatformIceState.h"
#include "puzzle/obstacles/PlatformState.h"
#include "puzzle/obstacles/PlatformWoodState.h"
#include "shell/Helper.h"

using Json = nlohmann::ordered_json;

const char* LevelTargetName(LevelTarget target) {
    switch (target) {
        case LevelTarget::Score:
            return "Score";
        case LevelTarget::CollectColor:
            return "CollectColor";
        case LevelTarget::OpenLocker:
            return "OpenLocker";
        case LevelTarget::OpenAllLocker:
            return "OpenAllLocker";
    }
    return "?";
}

// Compares against LevelTargetName, so each spelling is written once. A new target must also join
// this list, or its name can be printed but not read back. The match is exact and case-sensitive.
std::optional<LevelTarget> ParseLevelTarget(const std::string& name) {
    for (LevelTarget t :
         {LevelTarget::Score, LevelTarget::CollectColor, LevelTarget::OpenLocker, LevelTarget::OpenAllLocker})
        if (name == LevelTargetName(t)) return t;
    return std::nullopt;
}

namespace {

Json PiecesOf(const Tile* tile) {
    Json ids = Json::array();
    // A missing stack gives an empty array rather than null, so a reader can loop over "pieces"
    // without a test.
    if (tile)
        for (const PiecePro* p : tile->piecePros) ids.push_back(p->id);
    return ids;
}

}  // namespace

// The obstacle the cell carries: its type, whether it still shows, and for wood and ice the planks
// or layers still standing; null for a cell without one.
Json ObstacleJson(const PlatformPiece& cell) {
    // Only the first state is reported. Its type is the obstacle's own, so after Unlock an opened
    // wood cell has type "Open" while its obstacle still says "WoodLock".
    const PlatformState* state = cell.states.empty() ? nullptr : cell.states.front();
    if (!state) return nullptr;
    Json j;
    j["type"] = std::string(PlatTypeName(state->platType));
    j["shown"] = state->object().activeSelf();
    // The "pieces" key exists only for wood and ice; readers must not expect it on other
    // obstacles.
    if (auto* wood = dynamic_cast<const PlatformWoodState*>(state)) j["pieces"] = wood->ShownPieces();
    if (auto* ice = dynamic_cast<const PlatformIceState*>(state)) j["pieces"] = ice->ShownPieces();
    return j;
}

Json CellJson(const PlatformPiece& cell) {
    Json j;
    j["id"] = cell.id;
    j["type"] = std::string(PlatTypeName(cell.platType));
    j["lockNumber"] = cell.lockNumber;
    j["requiredColor"] = cell.requiredColor;
    j["pieces"] = PiecesOf(cell.tile);
    // For a cell without a stack object the head is -1 and the count 0.
    j["head"] = cell.GetHeadID();
    j["headCount"] = cell.GetHeadCount();
    // The first label speaks for the rest, because SetTextMesh writes the same text to each. A
    // hidden label is reported as an empty string, the same as a missing one.
    const engine::TextMesh3D* label = cell.textMesh.empty() ? nullptr : cell.textMesh.front();
    j["label"] = label && label->visible ? label->text : std::string();
    j["obstacle"] = ObstacleJson(cell);
    return j;
}

Json CellsJson(const Board& board) {
    Json cells = Json::array();
    for (const PlatformPiece* c : board.platformPieces) cells.push_back(CellJson(*c));
    return cells;
}

Json TargetsJson(const GameController& game) {
    Json list = Json::array();
    for (const auto& [condition, progress] : game.levelWinCondition) {
        Json t;
        t["target"] = LevelTargetName(condition.target);
        t["goalScore"] = condition.goalScore;
        t["additionalRequirement"] = condition.additionalRequirement;
        t["progress"] = progress;
        // "remaining" and "met" come from this one result, so they cannot contradict each other;
        // going past the goal still counts as met.
        int remaining = GetRemainGoal(condition, progress);
        t["remaining"] = remaining;
        t["met"] = remaining <= 0;
        list.push_back(std::move(t));
    }
    return list;
}

Json WaitingJson(const LevelControl& level) {
    Json slots = Json::array();
    if (!level.tileContainer) return slots;
    // The child objects say which slots exist, while this list says which stacks are still on
    // offer. A slot that is empty or has left the list is still reported, with "offered" false.
    const auto& listed = level.tileContainer->tiles;
    for (engine::Object* child : level.tileContainer->object().Children()) {
        Tile* t = child->Get<Tile>();
        if (!t) continue;
        Json s;
        s["slot"] = t->id;
        s["offered"] = std::find(listed.begin(), listed.end(), t) != listed.end() && !t->IsEmpty();
        s["pieces"] = PiecesOf(t);
        s["label"] = t->countText && t->countText->visible ? t->countText->text : std::string();
        slots.push_back(std::move(s));
    }
    return slots;
}

// Finds a piece that a press would really hit. From the last piece back to the first, it projects
// the piece's position to the screen, casts a ray there and accepts the piece only if the ray
// strikes that piece itself; one hidden behind something else is passed over. The result is null
// only for a stack without pieces.
PiecePro* PressablePiece(engine::World& world, const Tile& tile) {
    if (tile.piecePros.empty()) return nullptr;
    if (engine::Camera* cam = engine::Camera::Main(world))
        for (auto it = tile.piecePros.rbegin(); it != tile.piecePros.rend(); ++it) {
            engine::Vec3 s = cam->WorldToScreenPoint((*it)->object().position());
            engine::RaycastHit hit;
            if (!world.input().Raycast({s.x, s.y}, hit) || !hit.object) continue;
            // The collider may belong to a child of the piece, so the walk goes up from the object
            // that was hit.
            for (engine::Object* o = hit.object; o; o = o->parent())
                if (o == &(*it)->object()) return *it;
        }
    // With no camera or no direct hit, the middle piece is the best guess: index 2 of 5 pieces,
    // and also index 2 of 4.
    return tile.piecePros[tile.piecePros.size() / 2];
}

namespace {

nlohmann::json Plain(const Json& j) {
    // The ordered and the plain JSON are different types, so the value goes through text. Object
    // keys come out sorted by name; arrays such as "cells" keep their order.
    return nlohmann::json::parse(j.dump());
}

std::optional<engine::Vec2> ScreenOf(engine::Object& o, engine::Vec3 localOffset, std::string* error) {
    engine::Camera* cam = engine::Camera::Main(o.world());
    if (!cam) {
        // The error pointer is optional throughout these resolvers, so each write to it is
        // guarded.
        if (error) *error = "no camera";
        return std::nullopt;
    }
    engine::Vec3 s = cam->WorldToScreenPoint(o.TransformPoint(localOffset));
    return engine::Vec2{s.x, s.y};
}

bool ParseIndex(const std::string& text, int& out) {
    long long v = 0;
    // On failure out keeps its old value, so callers must test the result before using it.
    if (!engine::ParseInt(text, v)) return false;
    out = static_cast<int>(v);
    return true;
}

std::optional<engine::Vec2> ResolveCell(engine::World& world, const std::string& arg, std::string* error) {
    int id = 0;
    if (!ParseIndex(arg, id)) {
        if (error) *error = "a cell is its number, not '" + arg + "'";
        return std::nullopt;
    }
    LevelControl* level = world.FindObjectOfType<LevelControl>();
    // No level, no board and an unknown number all end in the same message below.
    PlatformPiece* cell = level && level->board ? level->board->Cell(id) : nullptr;
    if (!cell) {
        if (error) *error = "there is no cell " + arg + " on the board";
        return std::nullopt;
    }
    return ScreenOf(cell->object(), {0, 0, 0}, error);
}

std::optional<engine::Vec2> ResolveSlot(engine::World& world, const std::string& arg, std::string* error) {
    int k = 0;
    // The order matters: k is compared only after it has been parsed. Slots count from 1, so 0 and
    // 4 are both refused before the level is searched.
    if (!ParseIndex(arg, k) || k < 1 || k > 3) {
        if (error) *error = "a slot is 1, 2 or 3, not '" + arg + "'";
        return std::nullopt;
    }
    LevelControl* level = world.FindObjectOfType<LevelControl>();
    if (!level || !level->tileContainer) {
        if (error) *error = "no level screen";
        return std::nullopt;
    }
    for (engine::Object* child : level->tileContainer->object().Children())
        if (Tile* t = child->Get<Tile>(); t && t->id == k) {
            // This test has to come before PressablePiece, whose result is dereferenced below and
            // is null for a stack without pieces.
            if (t->IsEmpty()) {
                if (error) *error = "slot " + arg + " holds no stack";
                return std::nullopt;
            }
            return ScreenOf(PressablePiece(world, *t)->object(), {0, 0, 0}, error);
        }
    // Reached when no child of the container carries this number, unlike the empty slot above.
    if (error) *error = "there is no slot " + arg;
    return std::nullopt;
}

}  // namespace

void RegisterPuzzleInspection() {
    engine::ScriptTargets::Register("cell", ResolveCell);
    engine::ScriptTargets::Register("slot", ResolveSlot);

    engine::Inspector::AddSection("level", [](engine::World& w) -> nlohmann::json {
        LevelControl* level = w.FindObjectOfType<LevelControl>();
        GameController* game = w.FindObjectOfType<GameController>();
        if (!level) return nullptr;
        Json j;
        j["number"] = level->GetCurrentLevelIndex();
        j["information"] = level->level;
        // Without a GameController this flag and the ones tested the same way read false, while
        // the level's own values are still reported.
        j["playing"] = game && game->isGamePlaying;
        j["isPick"] = game && game->isPick;
        j["isHammer"] = game && game->isHammer;
        j["isHand"] = game && game->isHand;
        j["restored"] = game && game->isOldDataLoaded;
        j["angle"] = level->CurrentAngle();
        j["allowCamMove"] = level->allowCamMove;
        j["numRevive"] = level->numRevive;
        return Plain(j);
    });
    engine::Inspector::AddSection("board", [](engine::World& w) -> nlohmann::json {
        LevelControl* level = w.FindObjectOfType<LevelControl>();
        // Null tells the reader that no board exists, as opposed to a board with an empty "cells"
        // array.
        if (!level || !level->board) return nullptr;
        const Board& b = *level->board;
        Json j;
        j["isMove"] = b.isMove;
        j["numOfCheck"] = b.numOfCheck;
        j["queued"] = b.movingStack.size();
        j["gameOver"] = b.gameOver;
        j["quiet"] = b.IsQuiet();
        j["cells"] = CellsJson(b);
        return Plain(j);
    });
    engine::Inspector::AddSection("waiting", [](engine::World& w) -> nlohmann::json {
        LevelControl* level = w.FindObjectOfType<LevelControl>();
        // Null means no level; a level without a tile container gives an empty array from
        // WaitingJson instead.
        if (!level) return nullptr;
        return Plain(WaitingJson(*level));
    });
    engine::Inspector::AddSection("targets", [](engine::World& w) -> nlohmann::json {
        // Depends on the GameController alone, so goals can be reported even where the sections
        // above return null for want of a level.
        GameController* game = w.FindObjectOfType<GameController>();
        if (!game) return nullptr;
        Json j;
        j["score"] = game->GetCurrentScore();
        j["goal"] = game->GetGoalScore();
        j["won"] = game->IsWinLevel();
        j["list"] = TargetsJson(*game);
        return Plain(j);
    });
}
