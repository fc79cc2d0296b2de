// Reading a simulator scenario (docs/sim.md).
#include <algorithm>
#include <cmath>
#include <set>

#include "puzzle/board/PuzzleInspect.h"
#include "puzzle/sim/Sim.h"

using Json = nlohmann::ordered_json;

namespace {

// Carries a message from any depth of the reading code to the one catch in ParseSimScenario. It
// does not derive from std::exception, so a handler for that type lets it through.
struct Fail {
    std::string message;
};

// Being noreturn lets TypeOf end on a Throw without a return value.
[[noreturn]] void Throw(std::string message) {
    throw Fail{std::move(message)};
}

// Only a missing key gives the fallback. A key that is present but holds null, 2.0 or "2" is an
// error, so a mistyped value is not quietly replaced by the default.
int Int(const Json& j, const char* key, const std::string& where, int fallback) {
    auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_number_integer()) Throw(where + ": \"" + key + "\" must be a whole number");
    return it->get<int>();
}

// Brings both spellings of a stack to the text form that LevelCell keeps: a text is checked and
// returned as written, a list is joined with spaces, so [0, 0, 1] becomes "0 0 1".
std::string IdsText(const Json& value, const std::string& where) {
    if (value.is_string()) {
        std::vector<int> ids;
        std::string why;
        // The ids are parsed only to check them; the text itself is what is returned.
        if (!ParsePieceIds(value.get<std::string>(), ids, &why)) Throw(where + ": " + why);
        for (int id : ids)
            if (id < 0) Throw(where + ": colour ids are 0 or more");
        return value.get<std::string>();
    }
    if (!value.is_array())
        Throw(where + ": pieces are a list of colour ids (bottom first) or a text \"0 0 1\"");
    std::string text;
    for (const auto& v : value) {
        if (!v.is_number_integer() || v.get<int>() < 0)
            Throw(where + ": colour ids are whole numbers, 0 or more");
        // The separator goes in before every id but the first, so an empty list gives an empty
        // text and no stray space.
        if (!text.empty()) text += " ";
        text += std::to_string(v.get<int>());
    }
    return text;
}

// A text that is no known name fails at once and is quoted in the message. A number out of range,
// or a value that is neither text nor whole number, falls through to the last Throw. The number is
// read as long long so that it is not narrowed before PlatTypeFromInt checks it.
PlatType TypeOf(const Json& value, const std::string& where) {
    if (value.is_string()) {
        if (auto t = ParsePlatType(value.get<std::string>())) return *t;
        Throw(where + ": \"" + value.get<std::string>() +
              "\" is not a cell type (Open, Lock, Ads, None, ColorLock, WoodLock, IceLock, RainbowLock)");
    }
    if (value.is_number_integer())
        if (auto t = PlatTypeFromInt(value.get<long long>())) return *t;
    Throw(where + ": the type is a name such as \"Open\" or a number 0..7");
}

// An explicit board's information where the scenario gives none: four colours from the start, every
// stack mix equally likely, even chances of matching the board, a score target out of reach.
LevelInformation DefaultInformation() {
    LevelInformation info;
    info.condition = {WinCondition{LevelTarget::Score, 1000, -1}};
    for (int c = 0; c < 4; ++c) info.unlockColorConditions.push_back({0, c});
    info.columnRatios = {ColumnRatio{0, 1, 1, 1}};
    info.colorAppearances = {10, 10, 10, 10};
    info.matchRatios = {MatchingRatio{50, 0}};
    return info;
}

// Builds the cells in list order, a cell's index being its id, then centres the whole board. The
// camera sizes go out through sizeOfMap because they belong to the level information and not to
// the returned board.
LevelBoard ExplicitBoard(const Json& board, std::vector<engine::Vec2>& sizeOfMap) {
    if (!board.is_object()) Throw("\"board\" must be an object with \"cells\"");
    auto cellsIt = board.find("cells");
    if (cellsIt == board.end() || !cellsIt->is_array() || cellsIt->empty())
        Throw("\"board\": \"cells\" must be a non-empty list");
    const Json& cells = *cellsIt;
    LevelBoard out;
    const int count = static_cast<int>(cells.size());
    constexpr int kRow = 6;
    for (int i = 0; i < count; ++i) {
        const Json& c = cells[static_cast<std::size_t>(i)];
        const std::string where = "cell " + std::to_string(i);
        if (!c.is_object()) Throw(where + ": must be an object");
        // Unknown keys are refused so that a misspelling such as "neighbours" stops the run
        // instead of playing a board without those links.
        for (auto it = c.begin(); it != c.end(); ++it) {
            static const std::set<std::string> known{"type",   "lockNumber", "requiredColor",
                                                     "pieces", "neighbors",  "position"};
            if (!known.count(it.key())) Throw(where + ": unknown key \"" + it.key() + "\"");
        }
        LevelCell cell;
        cell.id = i;
        cell.type = c.contains("type") ? TypeOf(c["type"], where) : PlatType::Open;
        cell.lockNumber = Int(c, "lockNumber", where, 0);
        cell.requiredColor = Int(c, "requiredColor", where, -1);
        if (c.contains("pieces")) cell.pieces = IdsText(c["pieces"], where);
        // Ids are checked against the full count, not the cells built so far, so cell 0 may name
        // cell 5. Links are kept as given: when cell 0 lists cell 1, nothing here adds cell 0 to
        // the list of cell 1.
        if (auto n = c.find("neighbors"); n != c.end()) {
            if (!n->is_array()) Throw(where + ": \"neighbors\" must be a list of cell numbers");
            for (const auto& v : *n) {
                if (!v.is_number_integer()) Throw(where + ": \"neighbors\" must be a list of cell numbers");
                int id = v.get<int>();
                if (id < 0 || id >= count)
                    Throw(where + ": unknown cell " + std::to_string(id) + " among its neighbours");
                if (id == i) Throw(where + ": a cell is not its own neighbour");
                if (std::find(cell.neighbors.begin(), cell.neighbors.end(), id) != cell.neighbors.end())
                    Throw(where + ": neighbour " + std::to_string(id) + " is listed twice");
                cell.neighbors.push_back(id);
            }
            if (cell.neighbors.size() > 6) Throw(where + ": a hexagon has at most six neighbours");
        }
        // Lays the cells out in rows of six when no position is given. Cell 14 is in row 2, column
        // 2: its grid is {2, 2}, r is 2 and q is 2 - 2/2 = 1. The integer division makes q start
        // one lower on every second row.
        int row = i / kRow;
        cell.r = row;
        cell.q = i % kRow - row / 2;
        cell.grid = {i % kRow, row};
        cell.position = HexGeometry::AxialToWorld(cell.q, cell.r);
        // A given position replaces the computed one as a whole: an axis left out becomes 0, not
        // its value from the grid, so {"x": 2} means (2, 0, 0). The cell's q, r and grid still
        // come from its index.
        if (auto p = c.find("position"); p != c.end()) {
            if (!p->is_object()) Throw(where + ": \"position\" must be {\"x\": .., \"z\": ..}");
            auto num = [&](const char* k, float fallback) {
                auto it = p->find(k);
                if (it == p->end()) return fallback;
                if (!it->is_number()) Throw(where + ": position values are numbers");
                return it->get<float>();
            };
            cell.position = {num("x", 0), num("y", 0), num("z", 0)};
        }
        out.cells.push_back(std::move(cell));
    }
    // Centre the board on the origin and size the camera to it.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const LevelCell& c : out.cells) {
        minX = std::min(minX, c.position.x);
        maxX = std::max(maxX, c.position.x);
        minZ = std::min(minZ, c.position.z);
        maxZ = std::max(maxZ, c.position.z);
    }
    // With x running from 0 to 5 the centre is 2.5 and the cells end up between -2.5 and 2.5.
    // Explicit positions are shifted too, so only their distances to each other matter. The y of
    // the centre is 0, which leaves heights as given.
    engine::Vec3 centre{(minX + maxX) / 2, 0, (minZ + maxZ) / 2};
    for (LevelCell& c : out.cells) c.position -= centre;
    // The extra 1 leaves room for the cells' own size: a board of one cell gets an extent of 1 by
    // 1 rather than 0.
    engine::Vec2 extent{maxX - minX + 1, maxZ - minZ + 1};
    sizeOfMap = {extent, extent, extent};
    return out;
}

// Returns a complete list that replaces the level's conditions; nothing is merged with them.
// Messages count targets from 0, like cells and stacks, while moves are counted from 1.
std::vector<WinCondition> Targets(const Json& list) {
    if (!list.is_array()) Throw("\"targets\" must be a list");
    std::vector<WinCondition> out;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& t = list[i];
        const std::string where = "target " + std::to_string(i);
        if (!t.is_object()) Throw(where + ": must be an object");
        WinCondition c;
        auto kind = t.find("target");
        if (kind == t.end())
            Throw(where + ": needs \"target\" (Score, CollectColor, OpenLocker, OpenAllLocker)");
        if (kind->is_string()) {
            auto parsed = ParseLevelTarget(kind->get<std::string>());
            if (!parsed)
                Throw(where + ": \"" + kind->get<std::string>() +
                      "\" is not a target (Score, CollectColor, OpenLocker, OpenAllLocker)");
            c.target = *parsed;
        } else if (kind->is_number_integer() && kind->get<int>() >= 0 && kind->get<int>() <= 3) {
            // The branch condition has already limited the number to 0..3, so the cast cannot
            // yield a value outside that range.
            c.target = static_cast<LevelTarget>(kind->get<int>());
        } else {
            Throw(where + ": \"target\" is a name or 0..3");
        }
        c.goalScore = Int(t, "goalScore", where, 0);
        // The fallback depends on the target, so c.target has to be set before this call: 0 for
        // OpenLocker, -1 for the others.
        c.additionalRequirement =
            Int(t, "additionalRequirement", where, c.target == LevelTarget::OpenLocker ? 0 : -1);
        out.push_back(c);
    }
    return out;
}

// {"stack": K, "cell": N}, {"booster": "hammer", "cell": N}, {"booster": "swap", "from": A, "to": B},
// {"booster": "reroll"} or {"ad": N}.
SimMove ParseMove(const Json& m, const std::string& where, int cells) {
    // The kind follows from which key is present, tested in the order booster, ad, stack. A move
    // that mixes kinds, such as one with both "booster" and "ad", is taken as the first match and
    // then refused by only() for the surplus key.
    if (!m.is_object()) Throw(where + ": a move is an object such as {\"stack\": 1-3, \"cell\": N}");
    // Refuses keys outside the list but does not ask for those in it; that a needed key is there
    // is checked by cell() or by the caller.
    auto only = [&](std::initializer_list<const char*> keys) {
        for (auto it = m.begin(); it != m.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                Throw(where + ": unknown key \"" + it.key() + "\" for this move");
    };
    // Presence is tested first so that a forgotten key is reported as missing and not as unknown
    // cell -1.
    auto cell = [&](const char* key) {
        if (!m.contains(key)) Throw(where + ": needs \"" + key + "\" (a cell number)");
        int id = Int(m, key, where, -1);
        if (id < 0 || id >= cells) Throw(where + ": unknown cell " + std::to_string(id));
        return id;
    };
    SimMove move;
    if (m.contains("booster")) {
        const Json& b = m["booster"];
        // A "booster" that is not a text becomes an empty name, matches none of the branches and
        // gets the same message as an unknown name.
        const std::string name = b.is_string() ? b.get<std::string>() : std::string();
        if (name == "hammer") {
            only({"booster", "cell"});
            move.kind = SimMove::Kind::Hammer;
            move.cell = cell("cell");
        } else if (name == "swap") {
            // Both ends only have to be cells of the board; equal numbers pass here, and what such
            // a drag does is left to the board.
            only({"booster", "from", "to"});
            move.kind = SimMove::Kind::Swap;
            move.cell = cell("from");
            move.to = cell("to");
        } else if (name == "reroll") {
            only({"booster"});
            move.kind = SimMove::Kind::Reroll;
        } else {
            Throw(where + ": \"booster\" is \"hammer\", \"swap\" or \"reroll\"");
        }
        return move;
    }
    if (m.contains("ad")) {
        only({"ad"});
        move.kind = SimMove::Kind::Ad;
        move.cell = cell("ad");
        return move;
    }
    only({"stack", "cell"});
    if (!m.contains("stack") || !m.contains("cell"))
        Throw(where + ": a move is {\"stack\": 1-3, \"cell\": N}");
    // Slots are counted from 1 and cells from 0, so the two range checks differ: 1..3 here,
    // 0..cells - 1 in cell().
    move.stack = Int(m, "stack", where, 0);
    if (move.stack < 1 || move.stack > 3) Throw(where + ": \"stack\" is a waiting slot, 1, 2 or 3");
    move.cell = cell("cell");
    return move;
}

}  // namespace

// Fills a local scenario step by step; a Throw anywhere on the way ends in the catch below, so the
// caller gets a fully checked scenario or nullopt, not a half-read one.
std::optional<SimScenario> ParseSimScenario(const std::string& text, std::string* error) {
    try {
        // With exceptions turned off, malformed text gives a discarded value, which the next line
        // turns into a Fail like the other errors.
        Json doc = Json::parse(text, nullptr, false);
        if (doc.is_discarded()) Throw("the scenario is not valid JSON");
        if (!doc.is_object()) Throw("the scenario must be a JSON object");
        static const std::set<std::string> known{"level", "board", "levelInformation", "targets", "stacks",
                                                 "seed",  "moves"};
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (!known.count(it.key())) Throw("unknown key \"" + it.key() + "\"");

        SimScenario s;
        const bool hasLevel = doc.contains("level"), hasBoard = doc.contains("board");
        // Equal flags mean that both keys are there or neither is; both cases are refused.
        if (hasLevel == hasBoard)
            Throw("give either \"level\" (a packaged level number) or \"board\" (explicit cells)");
        if (hasLevel) {
            if (!doc["level"].is_number_integer()) Throw("\"level\" must be a level number");
            int n = doc["level"].get<int>();
            std::string why;
            auto resource = LoadLevelResource(n, &why);
            if (!resource) Throw("level " + std::to_string(n) + ": " + why);
            s.resource = std::move(*resource);
            s.level = n;
        } else {
            // The defaults must come first: ExplicitBoard writes the board's sizes into this same
            // object, and assigning the defaults afterwards would wipe them.
            s.resource.levelInformation = DefaultInformation();
            s.resource.board = ExplicitBoard(doc["board"], s.resource.levelInformation.sizeOfMap);
        }
        // Overrides are applied in layers: "levelInformation" over the level's own values, then
        // "targets" and "stacks" over that. When both give win conditions or stacks, the separate
        // keys win.
        if (auto it = doc.find("levelInformation"); it != doc.end()) {
            if (!it->is_object()) Throw("\"levelInformation\" must be an object");
            // The sizes are saved and put back unless the scenario sets its own, so the ones that
            // fit the board survive whatever from_json does with an absent key.
            std::vector<engine::Vec2> sizes = s.resource.levelInformation.sizeOfMap;
            try {
                // Errors thrown while converting are turned into Fail here, because the outer
                // catch takes nothing else.
                from_json(*it, s.resource.levelInformation);
            } catch (const std::exception& e) {
                Throw(std::string("\"levelInformation\": ") + e.what());
            }
            if (!it->contains("sizeOfMap")) s.resource.levelInformation.sizeOfMap = sizes;
        }
        if (auto it = doc.find("targets"); it != doc.end())
            s.resource.levelInformation.condition = Targets(*it);
        if (auto it = doc.find("stacks"); it != doc.end()) {
            if (!it->is_array()) Throw("\"stacks\" must be a list of texts such as \"0 0 1\"");
            std::vector<std::string> stacks;
            for (std::size_t i = 0; i < it->size(); ++i) {
                const Json& v = (*it)[i];
                if (!v.is_string())
                    Throw("stack " + std::to_string(i) + ": a stack is a text such as \"0 0 1\"");
                std::vector<int> ids;
                std::string why;
                // An empty text may parse without a reason, so emptiness is tested separately and
                // gets its own message.
                if (!ParsePieceIds(v.get<std::string>(), ids, &why) || ids.empty())
                    Throw("stack " + std::to_string(i) + ": " +
                          (why.empty() ? "a stack needs at least one piece" : why));
                stacks.push_back(v.get<std::string>());
            }
            s.resource.levelInformation.controlledGenPieces = std::move(stacks);
        }
        if (auto it = doc.find("seed"); it != doc.end()) {
            // The parser stores whole numbers without a minus sign as unsigned, so this refuses -1
            // and 1.0 and still accepts the full 64-bit range.
            if (!it->is_number_unsigned()) Throw("\"seed\" must be a whole number, 0 or more");
            s.seed = it->get<uint64_t>();
        }
        if (auto it = doc.find("moves"); it != doc.end()) {
            if (!it->is_array())
                Throw("\"moves\" must be a list of moves such as {\"stack\": 1-3, \"cell\": N}");
            // Counted only now, when the board is in place from either source, so that the moves
            // are checked against the cells that will be played.
            const int cells = static_cast<int>(s.resource.board.cells.size());
            for (std::size_t i = 0; i < it->size(); ++i)
                s.moves.push_back(ParseMove((*it)[i], "move " + std::to_string(i + 1), cells));
        }
        return s;
    } catch (const Fail& f) {
        if (error) *error = f.message;
        return std::nullopt;
    }
}
