/*
 * Checks the level content as a whole and lists what is wrong as plain messages. CheckLevels loads
 * the colour list first, because the number of colours is handed on to the checks of colour ids.
 * It then goes through the shared tables, the levels from 1 to the highest found, and the
 * tutorials. Each level that loads passes through CheckLevelResource, which takes geometry, cells
 * and information in turn. The checks append to a list of faults and mostly carry on after one, so
 * a single run shows as much as possible. RunLevelsCommand prints the list and turns it into an
 * exit code.
 */
#include "puzzle/leveltools/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "engine/io/Resources.h"
#include "progress/weekly/WeeklyQuestPool.h"
#include "puzzle/boosters/BoosterInfo.h"
#include "puzzle/levels/ColorData.h"
#include "puzzle/levels/ConfigLoader.h"
#include "puzzle/levels/LevelDescription.h"
#include "puzzle/leveltools/LevelBaker.h"
#include "puzzle/obstacles/ObstacleTemplates.h"
#include "tutorial/TutorialTable.h"

namespace {

// A stack of ten of one colour on top is what clears; a stack that starts like that is a mistake.
constexpr int kClearCount = 10;

// Rounded with the same function as baked values and then streamed, so a message shows 2.5 where
// std::to_string would show 2.500000.
std::string Num(double v) {
    std::ostringstream s;
    s << RoundForContent(v);
    return s.str();
}

std::string Cell(int id) {
    return "cell " + std::to_string(id);
}

// With no colour count each id passes, negative ones too. That is why CheckCells, CheckTargets and
// CheckColorUnlocks test for a negative colour themselves.
bool InColors(int color, std::optional<int> colorCount) {
    return !colorCount || (color >= 0 && color < *colorCount);
}

std::string ColorRange(std::optional<int> colorCount) {
    return colorCount ? "0.." + std::to_string(*colorCount - 1) : "?";
}

// A stack string (controlled or pre-placed): strict syntax, known colours, one group per colour.
void CheckStack(const std::string& what, const std::string& text, bool mustHavePieces,
                std::optional<int> colorCount, std::vector<std::string>& faults) {
    std::vector<int> ids;
    std::string why;
    // Nothing after this makes sense on ids that did not parse, so a syntax fault is the stack's
    // only one.
    if (!ParsePieceIds(text, ids, &why)) {
        faults.push_back(what + " is not single-space-separated integers: " + why);
        return;
    }
    // An empty pre-placed stack just means a bare cell, while an empty controlled stack is a
    // fault; mustHavePieces tells the two apart.
    if (ids.empty()) {
        if (mustHavePieces) faults.push_back(what + " is empty");
        return;
    }
    // Colours whose group has already ended. In "2 5 2" the first 2 is entered when the 5 comes,
    // so the second 2 is found here and reported; "2 2 5" passes.
    std::set<int> finished;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!InColors(ids[i], colorCount)) {
            faults.push_back(what + " \"" + text + "\" uses colour " + std::to_string(ids[i]) +
                             ", outside the colour list (" + ColorRange(colorCount) + ")");
            return;
        }
        if (i > 0 && ids[i] != ids[i - 1]) finished.insert(ids[i - 1]);
        if (finished.count(ids[i])) {
            // The stack's colour counts would then no longer give the size of its top group.
            faults.push_back(what + " \"" + text + "\" has colour " + std::to_string(ids[i]) +
                             " in two separate groups");
            return;
        }
    }
    // Ids run bottom to top, so the top group is counted back from the end: "2 5 5" gives 2, and
    // ten or more is a fault.
    int top = 0;
    for (auto it = ids.rbegin(); it != ids.rend() && *it == ids.back(); ++it) ++top;
    if (top >= kClearCount)
        faults.push_back(what + " \"" + text + "\" starts with " + std::to_string(top) +
                         " pieces of its top colour, enough to clear");
}

// Works in two passes. The first holds each cell against the layout rules: id, board order, axial
// coordinates and position. The second looks at the neighbour links, from both ends and for gaps,
// and uses the stored positions rather than the axial coordinates to decide who is adjacent.
void CheckGeometry(const LevelBoard& board, std::vector<std::string>& faults) {
    const auto& cells = board.cells;
    // The layout check below starts from cells[0], so an empty board has to stop here.
    if (cells.empty()) {
        faults.push_back("the board has no cells");
        return;
    }
    if (board.orientation != HexGeometry::kOrientation)
        faults.push_back("board orientation \"" + board.orientation + "\" is not \"pointy-top\"");
    if (std::fabs(board.cellSpacing - HexGeometry::kCellSpacing) > 1e-6)
        faults.push_back("cellSpacing " + Num(board.cellSpacing) + " is not the game's " +
                         Num(HexGeometry::kCellSpacing));
    // The tolerance is wider than for the spacing because kCellRadius is itself 1/sqrt(3) rounded
    // to four decimals: a stored 0.57735 differs from it by 0.00005 and passes.
    if (std::fabs(board.cellRadius - HexGeometry::kCellRadius) > 1e-4)
        faults.push_back("cellRadius " + Num(board.cellRadius) + " is not the game's " +
                         Num(HexGeometry::kCellRadius));

    // Wrong ids are all collected before the second pass is given up, so one run shows the whole
    // numbering.
    bool idsOk = true;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].id != static_cast<int>(i)) {
            faults.push_back("the cell at board position " + std::to_string(i) + " has id " +
                             std::to_string(cells[i].id) + " (ids must run 0.." +
                             std::to_string(cells.size() - 1) + " in board order)");
            idsOk = false;
        }
    }
    std::map<std::pair<int, int>, int> byAxial;
    // The shift between the uncentred layout and this board, read off cell 0. Cell 0 therefore
    // fits by definition, the check does not depend on where the board is centred, and a cell 0
    // that has moved shows up as faults on the other cells.
    const engine::Vec3 origin = cells[0].position - HexGeometry::AxialToWorld(cells[0].q, cells[0].r);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const LevelCell& c = cells[i];
        const int id = static_cast<int>(i);
        if (i > 0) {
            const GridPosition& p = cells[i - 1].grid;
            // Comparing row before column gives the board order; <= also catches two consecutive
            // cells on the same grid position.
            if (std::pair(c.grid.y, c.grid.x) <= std::pair(p.y, p.x))
                faults.push_back(Cell(id) + " at grid (" + std::to_string(c.grid.x) + ", " +
                                 std::to_string(c.grid.y) +
                                 ") is out of board order (row by row from row 0, west to east)");
        }
        // The same offset rule as GridToAxial in LevelBaker.cpp; the two have to change together.
        // Grid (2, 3) must have axial (1, 3).
        if (c.r != c.grid.y || c.q != c.grid.x - (c.grid.y - (c.grid.y & 1)) / 2)
            faults.push_back(Cell(id) + " has axial (" + std::to_string(c.q) + ", " + std::to_string(c.r) +
                             ") but its grid position gives (" +
                             std::to_string(c.grid.x - (c.grid.y - (c.grid.y & 1)) / 2) + ", " +
                             std::to_string(c.grid.y) + ")");
        if (!byAxial.emplace(std::pair(c.q, c.r), id).second)
            faults.push_back(Cell(id) + " has the same axial coordinates as " + Cell(byAxial[{c.q, c.r}]));
        engine::Vec3 expected = HexGeometry::AxialToWorld(c.q, c.r) + origin;
        // The slack covers rounded positions, both this cell's own and that of cell 0, from which
        // origin was taken.
        if (engine::Distance(expected, c.position) > 2e-3f)
            faults.push_back(Cell(id) + " is at (" + Num(c.position.x) + ", " + Num(c.position.y) + ", " +
                             Num(c.position.z) + ") but its axial coordinates put it at (" + Num(expected.x) +
                             ", " + Num(expected.y) + ", " + Num(expected.z) + ")");
    }
    if (!idsOk) return;  // the neighbour rules below name cells by id

    const int n = static_cast<int>(cells.size());
    for (int i = 0; i < n; ++i) {
        const LevelCell& c = cells[static_cast<std::size_t>(i)];
        // The furthest direction seen so far in this cell's list; -1 before the first, so east (0)
        // is accepted.
        int lastDirection = -1;
        std::set<int> listed;
        for (int j : c.neighbors) {
            // The id is used as an index into cells further down, so one off the board has to be
            // dropped first.
            if (j < 0 || j >= n) {
                faults.push_back(Cell(i) + " lists the neighbour " + std::to_string(j) +
                                 ", which is not a cell");
                continue;
            }
            if (j == i || !listed.insert(j).second) {
                faults.push_back(Cell(i) + " lists " + Cell(j) + (j == i ? " (itself)" : " twice") +
                                 " as a neighbour");
                continue;
            }
            const LevelCell& o = cells[static_cast<std::size_t>(j)];
            int direction = HexGeometry::DirectionBetween(c.position, o.position);
            if (direction < 0) {
                faults.push_back(Cell(i) + " lists " + Cell(j) + " as a neighbour, but they are " +
                                 Num(engine::Distance(c.position, o.position)) + " apart, not one step");
                continue;
            }
            if (direction <= lastDirection)
                faults.push_back(
                    Cell(i) + " lists its " + HexGeometry::DirectionName(direction) + " neighbour " +
                    Cell(j) + " after its " + HexGeometry::DirectionName(lastDirection) +
                    " one (the order is east, north-east, north-west, west, south-west, south-east)");
            // Keeping the maximum stops one misplaced entry from shifting the rest: after east,
            // west, north-east (0, 3, 1) it stays 3, so a following south-west (4) is in order.
            lastDirection = std::max(lastDirection, direction);
            // A link has to stand in both lists. The other cell's own turn in the outer loop can
            // then report the same gap from its side.
            const auto& back = o.neighbors;
            if (std::find(back.begin(), back.end(), i) == back.end())
                faults.push_back(Cell(i) + " lists " + Cell(j) + " as a neighbour, but " + Cell(j) +
                                 " does not list " + Cell(i));
        }
        // The reverse question: which cells lie one step away without being listed. Ids in listed
        // were judged above and are skipped.
        for (int j = 0; j < n; ++j) {
            if (j == i || listed.count(j)) continue;
            int direction =
                HexGeometry::DirectionBetween(c.position, cells[static_cast<std::size_t>(j)].position);
            if (direction >= 0)
                faults.push_back(Cell(i) + " does not list its " + HexGeometry::DirectionName(direction) +
                                 " neighbour " + Cell(j));
        }
    }
}

void CheckCells(const LevelResource& level, std::optional<int> colorCount, std::vector<std::string>& faults) {
    // A goal of 0 or less switches off the comparison with score locks, as there is then nothing
    // to stay below.
    const int goal = level.levelInformation.DesignedGoalScore();
    for (const LevelCell& c : level.board.cells) {
        const std::string name = Cell(c.id);
        if (HasLockNumber(c.type) && c.lockNumber < 1)
            faults.push_back(name + " (" + std::string(PlatTypeName(c.type)) + ") has lockNumber " +
                             std::to_string(c.lockNumber) + ", so it opens at once");
        // With a goal of 200, a lock at 199 passes and one at 200 is reported.
        if (c.type == PlatType::Lock && goal > 0 && c.lockNumber >= goal)
            faults.push_back(name + " is a score lock that opens above " + std::to_string(c.lockNumber) +
                             ", not below the score goal " + std::to_string(goal) +
                             "; the score goal should be the last thing reached");
        if ((c.type == PlatType::WoodLock || c.type == PlatType::IceLock) && c.lockNumber > kMaxCoverPieces)
            faults.push_back(name + " (" + std::string(PlatTypeName(c.type)) + ") has lockNumber " +
                             std::to_string(c.lockNumber) + ", more than the " +
                             std::to_string(kMaxCoverPieces) +
                             (c.type == PlatType::WoodLock ? " planks" : " ice layers") +
                             " a cell can show; use " + std::to_string(kMaxCoverPieces) + " or fewer");
        // The rule runs both ways: a ColorLock must name a listed colour, and any other type must
        // hold exactly -1.
        if (c.type == PlatType::ColorLock) {
            if (c.requiredColor < 0 || !InColors(c.requiredColor, colorCount))
                faults.push_back(name + " is a ColorLock whose requiredColor " +
                                 std::to_string(c.requiredColor) + " is not in the colour list (" +
                                 ColorRange(colorCount) + ")");
        } else if (c.requiredColor != -1) {
            faults.push_back(name + " (" + std::string(PlatTypeName(c.type)) + ") has requiredColor " +
                             std::to_string(c.requiredColor) +
                             "; only a ColorLock asks for a colour (use -1)");
        }
        CheckStack(name + "'s pre-placed stack", c.pieces, false, colorCount, faults);
    }
}

// The generator takes the first entry, in list order, whose threshold the score has reached: an
// entry after one with a lower or equal threshold can never be chosen.
template <typename T, typename Threshold>
void CheckTable(const std::string& table, const std::vector<T>& rows, Threshold threshold,
                std::vector<std::string>& faults) {
    // An empty table stops here, or it would be reported a second time for having no entry from
    // score 0.
    if (rows.empty()) {
        faults.push_back(table + " is empty; it must apply from score 0");
        return;
    }
    bool fromZero = false;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // A threshold below 0 counts too: a score of 0 has already reached it.
        if (threshold(rows[k]) <= 0) fromZero = true;
        for (std::size_t j = 0; j < k; ++j) {
            // Thresholds 200, 100, 0 pass. With 0, 100 the entry for 100 is reported, since the
            // entry for 0 comes first and has been reached at any score where 100 has.
            if (threshold(rows[j]) <= threshold(rows[k])) {
                faults.push_back(table + " entry " + std::to_string(k) + " (from score " +
                                 Num(threshold(rows[k])) + ") never applies: entry " + std::to_string(j) +
                                 " (from score " + Num(threshold(rows[j])) +
                                 ") comes first and already applies; list later thresholds first");
                break;
            }
        }
    }
    if (!fromZero) faults.push_back(table + " has no entry that applies from score 0");
}

int OpenableLocks(const LevelBoard& board) {
    int count = 0;
    for (const LevelCell& c : board.cells) count += HasLockNumber(c.type) ? 1 : 0;
    return count;
}

// A colour's weight in the draw; 0 for a colour without one.
int WeightOf(const LevelInformation& info, int color) {
    // The weights may be fewer than the colours, so an index past the end means no weight rather
    // than an error.
    const auto& weights = info.colorAppearances;
    return color >= 0 && color < static_cast<int>(weights.size()) ? weights[static_cast<std::size_t>(color)] : 0;
}

// The targets: goals, what each kind credits, colours the generator offers, the locks on the board,
// and exactly one score target.
void CheckTargets(const LevelResource& level, std::optional<int> colorCount, std::vector<std::string>& faults) {
    const LevelInformation& info = level.levelInformation;

    // Colours the generator can ever offer.
    std::set<int> generated;
    // A colour counts as offered when it has both an unlock entry and a positive weight. The score
    // at which it unlocks plays no part here.
    for (const UnlockColorCondition& u : info.unlockColorConditions)
        if (WeightOf(info, u.newColor) > 0) generated.insert(u.newColor);

    int scoreTargets = 0;
    const int goal = info.DesignedGoalScore();
    const int locks = OpenableLocks(level.board);
    for (std::size_t k = 0; k < info.condition.size(); ++k) {
        const WinCondition& w = info.condition[k];
        const std::string name = "target " + std::to_string(k);
        if (w.goalScore < 1)
            faults.push_back(name + " has goalScore " + std::to_string(w.goalScore) +
                             "; it must be 1 or more");
        switch (w.target) {
            case LevelTarget::Score:
                ++scoreTargets;
                if (w.additionalRequirement != -1)
                    faults.push_back(name + " (Score) has additionalRequirement " +
                                     std::to_string(w.additionalRequirement) +
                                     "; clears credit only -1, so the score would never rise");
                break;
            case LevelTarget::CollectColor:
                // A colour outside the list is reported once for that and not again as never
                // offered.
                if (!InColors(w.additionalRequirement, colorCount) || w.additionalRequirement < 0)
                    faults.push_back(name + " (CollectColor) asks for colour " +
                                     std::to_string(w.additionalRequirement) + ", outside the colour list (" +
                                     ColorRange(colorCount) + ")");
                else if (!generated.count(w.additionalRequirement))
                    faults.push_back(name + " (CollectColor) asks for colour " +
                                     std::to_string(w.additionalRequirement) +
                                     ", which the generator never offers (not unlocked with a weight)");
                if (goal > 0 && w.goalScore >= goal)
                    faults.push_back(name + " (CollectColor) needs " + std::to_string(w.goalScore) +
                                     " pieces, not fewer than the score goal " + std::to_string(goal) +
                                     "; the score goal should be the last thing reached");
                break;
            case LevelTarget::OpenLocker:
            case LevelTarget::OpenAllLocker: {
                const bool all = w.target == LevelTarget::OpenAllLocker;
                // The two kinds share their checks but not their credit value: OpenAllLocker needs
                // -1 in additionalRequirement, OpenLocker 0.
                const int credited = all ? -1 : 0;
                const std::string kind = all ? " (OpenAllLocker)" : " (OpenLocker)";
                if (w.additionalRequirement != credited)
                    faults.push_back(name + kind + " has additionalRequirement " +
                                     std::to_string(w.additionalRequirement) + "; openings credit only " +
                                     std::to_string(credited) + ", so it would never count");
                // Too many is a fault for both kinds, too few only for OpenAllLocker. With 3 locks
                // on the board, OpenLocker may ask for 1 to 3 and OpenAllLocker for exactly 3.
                if (w.goalScore > locks)
                    faults.push_back(name + kind + " needs " + std::to_string(w.goalScore) +
                                     " cells opened but the board has " + std::to_string(locks) +
                                     " locks that open by play");
                else if (all && w.goalScore != locks)
                    faults.push_back(name + kind + " needs " + std::to_string(w.goalScore) +
                                     " cells opened but the board has " + std::to_string(locks) +
                                     " locks; opening all means all");
                break;
            }
            default:
                faults.push_back(name + " has the target kind " + std::to_string(static_cast<int>(w.target)) +
                                 ", which is not Score, CollectColor, OpenLocker or OpenAllLocker");
        }
    }
    if (scoreTargets != 1)
        faults.push_back("the level has " + std::to_string(scoreTargets) +
                         " Score targets; it needs exactly one");
}

// The colour weights: one per listed colour at most, none negative, enough for the weighted draw.
void CheckColorWeights(const LevelInformation& info, std::optional<int> colorCount,
                       std::vector<std::string>& faults) {
    const auto& weights = info.colorAppearances;
    // Fewer weights than colours is accepted, as WeightOf gives the rest 0. More would give weight
    // to colours that do not exist.
    if (colorCount && static_cast<int>(weights.size()) > *colorCount)
        faults.push_back("colorAppearances has " + std::to_string(weights.size()) +
                         " weights but the colour list has " + std::to_string(*colorCount) + " colours");
    long long total = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] < 0)
            faults.push_back("colorAppearances gives colour " + std::to_string(i) + " a negative weight");
        // A negative weight adds nothing, so weights of 3 and -2 total 3 and only the negative one
        // is reported.
        total += std::max(weights[i], 0);
    }
    // The weighted draw is taken from [1, total), which is empty below 2.
    if (total < 2)
        faults.push_back("colorAppearances adds up to " + std::to_string(total) +
                         "; the weighted draw needs 2 or more");
}

// The colour unlocks: listed colours with a weight, one of them from score 0.
void CheckColorUnlocks(const LevelInformation& info, std::optional<int> colorCount,
                       std::vector<std::string>& faults) {
    if (info.unlockColorConditions.empty())
        faults.push_back("unlockColorConditions is empty; it must apply from score 0");
    bool unlockedAtZero = false;
    for (std::size_t k = 0; k < info.unlockColorConditions.size(); ++k) {
        const UnlockColorCondition& u = info.unlockColorConditions[k];
        if (u.progress <= 0) unlockedAtZero = true;
        const std::string name = "unlockColorConditions entry " + std::to_string(k);
        // The weight is looked up only for a colour that passed the range test, so each entry
        // gives one fault at most.
        if (!InColors(u.newColor, colorCount) || u.newColor < 0)
            faults.push_back(name + " unlocks colour " + std::to_string(u.newColor) +
                             ", outside the colour list (" + ColorRange(colorCount) + ")");
        else if (WeightOf(info, u.newColor) <= 0)
            faults.push_back(name + " unlocks colour " + std::to_string(u.newColor) +
                             ", which has no weight in colorAppearances");
    }
    // An empty list was reported above and would otherwise be reported twice.
    if (!info.unlockColorConditions.empty() && !unlockedAtZero)
        faults.push_back("unlockColorConditions has no entry that applies from score 0");
}

// The stack generator's tables (column counts, match chances) and its scripted stacks.
void CheckGeneratorTables(const LevelInformation& info, std::optional<int> colorCount,
                          std::vector<std::string>& faults) {
    // Both tables go through the same rule; the lambda picks the field that holds the score
    // threshold, as the two row types name it differently.
    CheckTable(
        "columnRatios", info.columnRatios,
        [](const ColumnRatio& r) { return static_cast<double>(r.progressToApply); }, faults);
    for (std::size_t k = 0; k < info.columnRatios.size(); ++k) {
        const ColumnRatio& r = info.columnRatios[k];
        // Weights of 0, 0, 5 pass, since single counts may be ruled out; 0, 0, 0 does not, as the
        // sum is below 1.
        if (r.col1 < 0 || r.col2 < 0 || r.col3 < 0 || r.col1 + r.col2 + r.col3 < 1)
            faults.push_back("columnRatios entry " + std::to_string(k) +
                             " needs weights of 0 or more that add up to 1 or more");
    }
    CheckTable(
        "matchRatios", info.matchRatios,
        [](const MatchingRatio& r) { return static_cast<double>(r.unlockAtProgress); }, faults);
    for (std::size_t k = 0; k < info.matchRatios.size(); ++k) {
        float ratio = info.matchRatios[k].ratio;
        if (ratio < 0 || ratio > 100)
            faults.push_back("matchRatios entry " + std::to_string(k) + " has ratio " + Num(ratio) +
                             "; a percentage is 0..100");
    }

    for (std::size_t k = 0; k < info.controlledGenPieces.size(); ++k)
        CheckStack("controlledGenPieces entry " + std::to_string(k), info.controlledGenPieces[k], true,
                   colorCount, faults);
}

// The stored board sizes at the three turns agree with the board's cells.
void CheckSizeOfMap(const LevelResource& level, std::vector<std::string>& faults) {
    const LevelInformation& info = level.levelInformation;
    // Three entries are indexed below, one for each turn, so another count has to stop here.
    if (info.sizeOfMap.size() != 3) {
        faults.push_back("sizeOfMap has " + std::to_string(info.sizeOfMap.size()) +
                         " entries; it needs 3 (0, 60 and 120 degrees)");
        return;
    }
    // The baker fills the field with this same function, so a difference points to cells or stored
    // sizes that were changed after the bake. The comparison leaves a little slack for rounded
    // values.
    std::vector<engine::Vec2> measured = ComputeSizeOfMap(level.board.cells);
    for (std::size_t k = 0; k < 3; ++k) {
        engine::Vec2 a = info.sizeOfMap[k], b = measured[k];
        if (std::fabs(a.x - b.x) > 2e-3f || std::fabs(a.y - b.y) > 2e-3f)
            faults.push_back("sizeOfMap entry " + std::to_string(k) + " is (" + Num(a.x) + ", " + Num(a.y) +
                             ") but the board measures (" + Num(b.x) + ", " + Num(b.y) + ") at " +
                             std::to_string(60 * k) + " degrees");
    }
}

// The level's information record, in the order its faults are listed.
void CheckInformation(const LevelResource& level, std::optional<int> colorCount,
                      std::vector<std::string>& faults) {
    const LevelInformation& info = level.levelInformation;
    CheckTargets(level, colorCount, faults);
    CheckColorWeights(info, colorCount, faults);
    CheckColorUnlocks(info, colorCount, faults);
    CheckGeneratorTables(info, colorCount, faults);
    CheckSizeOfMap(level, faults);
}

// "Level/Level 12" gives 12; "Level/Level 012" and "Level/Level 3b" give nothing, and CheckLevels
// passes over them.
std::optional<int> LevelNumberOfResource(const std::string& path) {
    const std::string prefix = "Level/Level ";
    if (path.rfind(prefix, 0) != 0 || path.size() == prefix.size()) return std::nullopt;
    std::string digits = path.substr(prefix.size());
    // Six digits at most keeps std::stoi within int, and the all-digits test means it cannot fail
    // to parse.
    if (digits[0] == '0' || digits.size() > 6 ||
        !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

// Two kinds of file meet here: the booster and weekly quest tables are checked when present, while
// the game config and the column ratios are also reported when missing. Warnings from the parsers
// of those last two count as faults.
void CheckConfiguration(std::optional<int> colorCount, std::vector<LevelFault>& faults) {
    auto add = [&](const char* where, std::string message) { faults.push_back({where, std::move(message)}); };
    // Content without the table offers no booster; a table that is there must be right.
    if (auto text = engine::Resources::LoadText(BoosterInfo::ResourcePath))
        for (std::string& f : BoosterInfo::Check(*text)) add(BoosterInfo::ResourcePath, std::move(f));
    // The weekly pool must give a set under every shuffle, and its chests must pay.
    if (auto text = engine::Resources::LoadText(WeeklyQuestPool::ResourcePath))
        for (std::string& f : WeeklyQuestPool::Check(*text)) add(WeeklyQuestPool::ResourcePath, std::move(f));
    if (auto text = engine::Resources::LoadText(ConfigLoader::GameConfigPath); !text) {
        add(ConfigLoader::GameConfigPath, "missing");
    } else {
        std::vector<std::string> warnings;
        GameConfig c = ConfigLoader::ParseGameConfig(*text, &warnings);
        for (std::string& w : warnings) add(ConfigLoader::GameConfigPath, w);
        if (c.MinPieces < 1)
            add(ConfigLoader::GameConfigPath,
                "MinPieces " + std::to_string(c.MinPieces) + " must be 1 or more");
        // With MinPieces 3, MaxPieces 4 is the smallest that passes: it leaves 3 as the one
        // possible count, as 4 itself is excluded.
        if (c.MaxPieces <= c.MinPieces)
            add(ConfigLoader::GameConfigPath, "MaxPieces " + std::to_string(c.MaxPieces) +
                                                  " must be above MinPieces " + std::to_string(c.MinPieces) +
                                                  " (the upper bound is exclusive)");
        if (c.GameMaxColor < 1 || (colorCount && c.GameMaxColor > *colorCount))
            add(ConfigLoader::GameConfigPath,
                "GameMaxColor " + std::to_string(c.GameMaxColor) + " must be 1.." +
                    (colorCount ? std::to_string(*colorCount) : std::string("the colour count")));
    }
    if (auto text = engine::Resources::LoadText(ConfigLoader::ColumnRatioPath); !text) {
        add(ConfigLoader::ColumnRatioPath, "missing");
    } else {
        std::vector<std::string> warnings;
        ColumnRatio r = ConfigLoader::ParseColumnRatio(*text, &warnings);
        for (std::string& w : warnings) add(ConfigLoader::ColumnRatioPath, w);
        if (r.col1 < 0 || r.col2 < 0 || r.col3 < 0 || r.col1 + r.col2 + r.col3 < 1)
            add(ConfigLoader::ColumnRatioPath, "needs weights of 0 or more that add up to 1 or more");
    }
}

}  // namespace

// Takes a resource already in memory and loads no files itself, so it suits a freshly baked level
// as well as one read from the content. Faults come in the order geometry, cells, information, and
// an empty result means none was found.
std::vector<std::string> CheckLevelResource(const LevelResource& level, std::optional<int> colorCount) {
    std::vector<std::string> faults;
    CheckGeometry(level.board, faults);
    CheckCells(level, colorCount, faults);
    CheckInformation(level, colorCount, faults);
    return faults;
}

std::vector<LevelFault> CheckLevels() {
    std::vector<LevelFault> faults;
    // Stays empty when the list cannot be loaded, and the checks then skip the upper bound on
    // colour ids.
    std::optional<int> colorCount;
    std::string error;
    if (auto colors = LoadColorDatas(&error)) {
        colorCount = static_cast<int>(colors->size());
        // A count of 0 is still a known count, so with an empty list each colour id used in a
        // level's stacks is out of range as well.
        if (colors->empty()) faults.push_back({kColorDataPath, "the colour list is empty"});
        // The checks compare ids with the list's size, which is right only if each colour's idName
        // equals its position.
        for (std::size_t i = 0; i < colors->size(); ++i)
            if ((*colors)[i].idName != static_cast<int>(i))
                faults.push_back({kColorDataPath, "colour " + std::to_string(i) + " has idName " +
                                                      std::to_string((*colors)[i].idName) +
                                                      "; colour ids are list positions"});
    } else {
        faults.push_back({kColorDataPath, error + "; colour ids are not checked"});
    }
    CheckConfiguration(colorCount, faults);

    std::vector<int> levels;
    for (const std::string& path : engine::Resources::List("Level"))
        if (auto n = LevelNumberOfResource(path)) levels.push_back(*n);
    std::sort(levels.begin(), levels.end());
    if (levels.empty()) faults.push_back({"Level", "no level resources (\"Level/Level 1\" ...)"});
    const int last = levels.empty() ? 0 : levels.back();
    // Here n walks from 1 to last while k walks the sorted numbers found. For 1, 2, 4: at n = 3,
    // levels[2] is 4, so 3 is reported and k stays at 2; at n = 4 it matches and k moves on.
    for (int n = 1, k = 0; n <= last; ++n) {
        const std::string name = "Level " + std::to_string(n);
        if (k >= static_cast<int>(levels.size()) || levels[static_cast<std::size_t>(k)] != n) {
            faults.push_back(
                {name, "missing, but levels run to " + std::to_string(last) + " (no level can be skipped)"});
            continue;
        }
        ++k;
        std::optional<LevelResource> level = LoadLevelResource(n, &error);
        if (!level) {
            faults.push_back({name, "cannot be read: " + error});
            continue;
        }
        for (std::string& f : CheckLevelResource(*level, colorCount)) faults.push_back({name, std::move(f)});

        // The post-game order reads the difficulty text of levels 40 to 49 from the descriptions.
        const bool readAtRunTime = n >= 40 && n <= 49;
        std::optional<std::string> text = LoadLevelDifficultyText(n);
        if (!text) {
            // Outside 40 to 49 a level with no description is accepted, and only a description
            // that exists but lacks the text is reported.
            if (readAtRunTime || engine::Resources::Exists(LevelDescriptionPath(n)))
                faults.push_back({name, "the description \"" + LevelDescriptionPath(n) +
                                            "\" has no levelDifficulty text"});
            continue;
        }
        // Only text that parses can be compared. The comparison then catches a description edited
        // without baking again, such as one that says Hard beside a resource that still holds
        // Normal.
        auto difficulty = TryParseLevelDifficulty(*text);
        if (!difficulty)
            faults.push_back(
                {name, "levelDifficulty \"" + *text + "\" is not Easy, Normal or Hard (case matters)"});
        else if (*difficulty != level->levelInformation.levelDifficulty)
            faults.push_back(
                {name, "the description says " + *text + " but the resource has difficulty " +
                           std::to_string(static_cast<int>(level->levelInformation.levelDifficulty))});
    }
    // The tutorials must fit the levels they name.
    if (auto text = engine::Resources::LoadText(TutorialTable::ResourcePath))
        for (std::string& f : TutorialTable::Check(*text, last, [](int n) { return LoadLevelResource(n); }))
            faults.push_back({TutorialTable::ResourcePath, std::move(f)});
    return faults;
}

// The exit code is 2 for wrong arguments, 1 when there are faults and 0 when there are none, so a
// script can act on it.
int RunLevelsCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() != 1 || args[0] != "--check") {
        err << "usage: hexstack levels --check [--content DIR]\n";
        return 2;
    }
    std::vector<LevelFault> faults = CheckLevels();
    // Faults go to out, as they are the command's result; err is kept for the usage line.
    for (const LevelFault& f : faults) out << f.ToString() << "\n";
    if (faults.empty()) out << "levels: all clean\n";
    return faults.empty() ? 0 : 1;
}
