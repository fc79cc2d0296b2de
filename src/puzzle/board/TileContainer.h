// The waiting list: the waiting stacks still offered. Lives on the waiting area, whose children are
// the three slots; a placed stack leaves the list, and when no listed stack has pieces the next set
// is made.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

class PiecePro;
class Tile;

class TileContainer : public engine::Component {
  public:
    std::vector<Tile*> tiles;

    // Every listed stack forgets its pieces (their objects stay) and its colour counts.
    void ClearTitlePieces();
    void RemoveTitlePieces(Tile* tile);
    // Every listed stack is empty (also for an empty list).
    bool IsEmpty() const;
    std::vector<std::string> GetDataInJson() const;
    // With an empty list or `forceUpdateChild`, the list becomes the slots in hierarchy order.
    void UpdateTileInChild(bool forceUpdateChild);
    Tile* GetTileNotEmpty();
    void TurnOffTextInTiles();
    void SetInteractOfTiles(bool enabled);
    void SetOverrideInteractOfTutorial(bool allowed);
    // Adds the pieces to the listed stack with that id, only when it is empty.
    void AddTitlePieces(const std::vector<PiecePro*>& pieces, int id);
};

// A holder for one stack.
class PiecesContainer : public engine::Component {
  public:
    int id = 0;
    Tile* tile = nullptr;

    bool HasTile() const { return tile != nullptr; }
    void AddTile(Tile* t) { tile = t; }
    void RemoveTile() { tile = nullptr; }
};
