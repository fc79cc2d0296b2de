/*
 * Prepares the board's cells, converts their state to and from saved data, answers queries about
 * them and opens locks. The calls depend on order: GetAllPieces fills platformPieces, then SetID
 * makes each cell's id its index, and Cell, the saved data and the events refer to cells by that
 * id. The two lock lists are sorted snapshots of platformPieces, so the cells need their types and
 * lock numbers before those lists are built.
 */
#include "puzzle/board/Board.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Object.h"
#include "engine/io/Log.h"
#include "engine/time/Tween.h"
#include "puzzle/board/PiecePro.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/obstacles/PlatformState.h"

// --- events ------------------------------------------------------------------------------------

BoardEvent BoardEvent::Placed(int cell, int slot, const std::vector<PiecePro*>& pieces) {
    BoardEvent e;
    e.kind = Kind::Placed;
    e.cell = cell;
    e.slot = slot;
    // Colour ids are copied, so a listener that keeps the event does not depend on the pieces
    // staying alive.
    for (const PiecePro* p : pieces) e.pieces.push_back(p->id);
    e.amount = static_cast<int>(e.pieces.size());
    return e;
}

BoardEvent BoardEvent::Transfer(int from, int to, int amount) {
    BoardEvent e;
    e.kind = Kind::Transfer;
    e.from = from;
    e.to = to;
    e.amount = amount;
    return e;
}

BoardEvent BoardEvent::Dropped(int from, int to, int amount) {
    // Here the amount is what was queued, not what moved: a dropped transfer moves nothing.
    BoardEvent e = Transfer(from, to, amount);
    e.kind = Kind::Dropped;
    return e;
}

BoardEvent BoardEvent::Cleared(int cell, int color, int amount, int removed) {
    BoardEvent e;
    e.kind = Kind::Clear;
    e.cell = cell;
    e.color = color;
    e.amount = amount;
    e.removed = removed;
    return e;
}

BoardEvent BoardEvent::Hammered(int cell, int removed) {
    BoardEvent e;
    e.kind = Kind::Hammer;
    e.cell = cell;
    e.amount = removed;
    e.removed = removed;
    return e;
}

BoardEvent BoardEvent::Unlocked(int cell) {
    BoardEvent e;
    e.kind = Kind::Unlock;
    e.cell = cell;
    return e;
}

BoardEvent BoardEvent::Swapped(int from, int to) {
    BoardEvent e = Transfer(from, to, 0);
    e.kind = Kind::Swap;
    return e;
}

// --- level preparation -------------------------------------------------------------------------

void Board::GetAllPieces() {
    // A filled list is kept, so a repeated call, such as the one in OnStart, cannot change the
    // order that the ids rest on.
    if (!platformPieces.empty()) return;
    platformPieces = object().GetAllInChildren<PlatformPiece>(true);
}

void Board::SetID() {
    for (std::size_t i = 0; i < platformPieces.size(); ++i) {
        PlatformPiece* cell = platformPieces[i];
        cell->id = static_cast<int>(i);
        cell->object().SetName(std::to_string(i));
        if (engine::Object* parent = cell->object().parent()) parent->SetName(std::to_string(i));
    }
}

void Board::SetPos(engine::Vec3 offset) {
    // The shift is relative to the current position, so a second call moves the cells again. It is
    // applied to the parent; a cell without one stays where it is.
    for (PlatformPiece* cell : platformPieces)
        if (engine::Object* parent = cell->object().parent())
            parent->SetLocalPosition(parent->localPosition() - offset);
}

namespace {

std::vector<PlatformPiece*> OfType(const std::vector<PlatformPiece*>& cells, PlatType type) {
    std::vector<PlatformPiece*> out;
    for (PlatformPiece* c : cells)
        if (c->platType == type) out.push_back(c);
    // The stable sort keeps cells with equal lock numbers in board order.
    std::stable_sort(out.begin(), out.end(), [](const PlatformPiece* a, const PlatformPiece* b) {
        return a->lockNumber < b->lockNumber;
    });
    return out;
}

bool ParseInt(std::string_view text, int& out) {
    if (text.empty()) return false;
    // The whole text must be a number: "12" passes, while "12a" and a value too large for int
    // fail. On "12a" out has already been set to 12, so callers must go by the result.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

void Board::GetLockPieces() {
    lockPieces = OfType(platformPieces, PlatType::Lock);
}

void Board::GetColorLockPieces() {
    colorLockPieces = OfType(platformPieces, PlatType::ColorLock);
}

// --- saved data --------------------------------------------------------------------------------

void Board::AddToUnlockedPieces(PlatformPiece* cell) {
    unlockedPieces.push_back(cell);
}

std::vector<int> Board::GetUnlockedPlatformData() const {
    std::vector<int> ids;
    for (const PlatformPiece* c : unlockedPieces) ids.push_back(c->id);
    return ids;
}

// Each cell gets an entry, empty when it has no tile, because the position in the list is what
// identifies the cell.
std::vector<std::string> Board::GetPlatformData() const {
    std::vector<std::string> out;
    for (const PlatformPiece* c : platformPieces)
        out.push_back(c->tile ? c->tile->GetIDsOfPieces() : std::string());
    return out;
}

std::vector<std::string> Board::GetLockerData() const {
    std::vector<std::string> out;
    for (const PlatformPiece* c : platformPieces)
        if (HasLockNumber(c->platType))
            out.push_back(std::to_string(c->id) + "_" + std::to_string(c->lockNumber));
    return out;
}

void Board::LoadDataPlat(const std::vector<std::vector<int>>& ids, const LevelData& data) {
    // Saved data and board may differ in length. With 20 saved stacks and 19 cells the last stack
    // is ignored; with fewer stacks than cells the remaining cells keep their slots.
    std::size_t common = std::min(ids.size(), platformPieces.size());
    // This fills only the slots data; no pieces are created here.
    for (std::size_t i = 0; i < common; ++i) platformPieces[i]->slots = ids[i];
    // In the saved opening order, so the next save lists them the same way.
    for (int cellId : data.unlockedPlatform)
        if (PlatformPiece* cell = Cell(cellId); cell && cell->platType != PlatType::Open) cell->Unlock();
}

int Board::LoadDataLocker(const std::vector<std::string>& locker) {
    std::vector<std::pair<int, int>> pairs;
    int skipped = 0;
    for (const std::string& entry : locker) {
        // The cut is at the first underscore, so "7_40" gives cell 7 the number 40, while "7_4_0"
        // leaves "4_0" as the number and is skipped.
        auto cut = entry.find('_');
        int cellId = 0, number = 0;
        if (cut == std::string::npos || !ParseInt(std::string_view(entry).substr(0, cut), cellId) ||
            !ParseInt(std::string_view(entry).substr(cut + 1), number)) {
            // One damaged entry costs only its own cell's counter; that cell keeps its designed one.
            engine::Log::Warning("locker entry \"" + entry + "\" is not CELL_NUMBER; skipped");
            ++skipped;
            continue;
        }
        pairs.emplace_back(cellId, number);
    }
    // For a cell listed twice the first entry wins, because the inner loop stops at its first
    // match. An entry with an unknown cell id matches nothing and is not counted as skipped.
    for (PlatformPiece* cell : platformPieces)
        for (const auto& [cellId, number] : pairs)
            if (cellId == cell->id) {
                cell->SetLockState(number);
                // Planks and ice layers show the saved counter, not the designed one.
                if (PlatformState* state = cell->GetState(cell->platType)) state->OnRestoreLevel(number);
                break;
            }
    return skipped;
}

// --- queries -----------------------------------------------------------------------------------

PlatformPiece* Board::Cell(int id) const {
    // The negative test comes first, since a cast of -1 to size_t would give a huge index.
    if (id < 0 || static_cast<std::size_t>(id) >= platformPieces.size()) return nullptr;
    return platformPieces[static_cast<std::size_t>(id)];
}

// Looks only at pieces, not at the cell type, so an empty locked cell is listed too; GetIdlePiece
// is the stricter query.
std::vector<PlatformPiece*> Board::GetAvaiablePiece() const {
    std::vector<PlatformPiece*> out;
    for (PlatformPiece* c : platformPieces)
        if (!c->IsHavePiece()) out.push_back(c);
    return out;
}

// Fills heads with the top colour of each occupied cell, repeats included, and returns true with
// at most two empty cells. Empty locked cells count as free here.
bool Board::IsAllowChangeRatioGeneration(std::vector<int>& heads) const {
    int free = 0;
    heads.clear();
    for (const PlatformPiece* c : platformPieces) {
        if (c->IsHavePiece())
            heads.push_back(c->GetHeadID());
        else
            ++free;
    }
    return free < 3;
}

PlatformPiece* Board::GetPossiblePieceCouldUseHammer() const {
    for (PlatformPiece* c : platformPieces)
        if (c->IsHavePiece()) return c;
    engine::Log::Debug("can not find any piece to use hammer");
    return nullptr;
}

std::pair<PlatformPiece*, PlatformPiece*> Board::GetPossiblePieceToSwap() const {
    // Cell gives null for an id outside the board: with ten cells the second of the pair is null.
    return {Cell(6), Cell(12)};
}

// Prefers an empty open cell next to a stack whose top has this colour, then takes the first empty
// open cell in board order. Null means that no open cell is empty.
PlatformPiece* Board::GetIdlePiece(int idColor) const {
    for (const PlatformPiece* c : platformPieces) {
        // An empty cell reads as colour -1, so the piece test keeps it from matching when idColor
        // is -1.
        if (c->GetHeadID() != idColor || !c->IsHavePiece()) continue;
        for (PlatformPiece* n : c->neighbor)
            if (n && n->platType == PlatType::Open && !n->IsHavePiece()) return n;
    }
    for (PlatformPiece* c : platformPieces)
        if (c->platType == PlatType::Open && !c->IsHavePiece()) return c;
    return nullptr;
}

// --- locks -------------------------------------------------------------------------------------

void Board::CheckUnlock(int currentScore) {
    // The comparison is strict: a lock of 50 stays closed at a score of 50 and opens at 51. The
    // type is tested as well because lockPieces is not rebuilt here and can hold cells opened
    // earlier.
    for (PlatformPiece* c : lockPieces)
        if (c->lockNumber < currentScore && c->platType == PlatType::Lock) c->Unlock();
}

void Board::CheckColorUnlock(int num, int color) {
    if (colorLockPieces.empty()) return;
    // A colour of -1 reaches all colour locks; another value reaches only those that require it.
    // The cell itself decides what num does to its lock.
    for (PlatformPiece* c : colorLockPieces)
        if (color == -1 || c->requiredColor == color) c->CheckColorUnlock(num, color);
}
