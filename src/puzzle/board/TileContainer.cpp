/*
 * Holds the list of waiting stacks still on offer and passes calls on to each of them.
 * UpdateTileInChild fills the list from the child objects, RemoveTitlePieces shortens it, and the
 * other methods work on whatever is listed at that moment.
 */
#include "puzzle/board/TileContainer.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "puzzle/board/Tile.h"

void TileContainer::ClearTitlePieces() {
    for (Tile* t : tiles) {
        t->ClearPieces();
        t->ClearColorIDs();
    }
}

void TileContainer::RemoveTitlePieces(Tile* tile) {
    tiles.erase(std::remove(tiles.begin(), tiles.end(), tile), tiles.end());
}

bool TileContainer::IsEmpty() const {
    return std::all_of(tiles.begin(), tiles.end(), [](const Tile* t) { return t->IsEmpty(); });
}

std::vector<std::string> TileContainer::GetDataInJson() const {
    std::vector<std::string> out;
    for (const Tile* t : tiles) out.push_back(t->GetPiecesDataOnJson());
    return out;
}

void TileContainer::UpdateTileInChild(bool forceUpdateChild) {
    if (!tiles.empty() && !forceUpdateChild) return;
    tiles.clear();
    for (engine::Object* child : object().Children())
        if (Tile* t = child->Get<Tile>()) tiles.push_back(t);
}

// The refill happens only when the list is empty, so a stack removed earlier stays out while
// another is still listed.
Tile* TileContainer::GetTileNotEmpty() {
    UpdateTileInChild(false);
    for (Tile* t : tiles)
        if (!t->IsEmpty()) return t;
    return nullptr;
}

void TileContainer::TurnOffTextInTiles() {
    for (Tile* t : tiles) t->UpdateCountText("");
}

void TileContainer::SetInteractOfTiles(bool enabled) {
    for (Tile* t : tiles) t->SetCanBeInteracted(enabled);
}

void TileContainer::SetOverrideInteractOfTutorial(bool allowed) {
    for (Tile* t : tiles) t->overrideInteractTutorial = allowed;
}

// Without a listed, empty stack of that id the pieces are added nowhere, and the caller isn't
// told.
void TileContainer::AddTitlePieces(const std::vector<PiecePro*>& pieces, int id) {
    for (Tile* t : tiles)
        if (t->id == id && t->IsEmpty()) {
            t->AddPieces(pieces);
            return;
        }
}
