// One stack of pieces: a waiting stack in a slot (dragged onto the board from here) or the stack
// holder of a board cell. Pieces are listed bottom first; ColorIDs counts every colour present.
//
// The list holds only live pieces: a piece leaves the list before its object is destroyed.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/input/Pointer.h"
#include "engine/render/TextMesh3D.h"

class PiecePro;
class PlatformPiece;

class Tile : public engine::Component, public engine::PointerHandler {
  public:
    int id = 0;  // a waiting stack's slot number 1-3; not used on board cells
    std::vector<PiecePro*> piecePros;
    engine::Vec3 startPos;
    std::map<int, int> ColorIDs;
    engine::TextMesh3D* countText = nullptr;
    bool overrideInteractTutorial = false;
    int tween = -1;  // the running fade of countText

    int GetPieceCount() const { return static_cast<int>(piecePros.size()); }
    int GetLastID() const;
    PiecePro* GetLastPiece() const;
    void AddPiece(PiecePro* piece);
    void AddPieces(const std::vector<PiecePro*>& pieces);
    void RemoveLastPiece();
    // Forgets the pieces; their objects stay in the scene.
    void ClearPieces() { piecePros.clear(); }
    // Destroys every piece object at once and empties the list; the colour counts stay as they are.
    void DestroyAllPieces();

    void AddColor(int colorId);
    void RemoveColor(int colorId);
    int GetValueColorByID(int colorId) const;
    void SetValueColor(int colorId, int value) { ColorIDs[colorId] = value; }
    void ClearColorIDs() { ColorIDs.clear(); }
    // Counts every piece in again, on top of the present counts.
    void UpdateColorIDs();
    int GetNumberOfColors() const { return static_cast<int>(ColorIDs.size()); }
    bool IsEmpty() const { return piecePros.empty(); }

    // Board stacks: the head count above the stack, faded in; hidden when empty.
    void UpdateCountText();
    // Waiting stacks: the given text at the top of the stack, shown only when not empty.
    void UpdateCountText(const std::string& text);
    // Waiting stacks: the number of pieces of the top colour.
    void UpdateCounterTextInside();
    void OffCountText();

    // "2 2 5 " (each id followed by a space), bottom to top.
    std::string GetIDsOfPieces() const;
    // "1 2 2 5": the slot number, then each id, bottom to top.
    std::string GetPiecesDataOnJson() const;
    void SetCanBeInteracted(bool enabled);

    // Picking and dragging a waiting stack.
    void OnStart() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    bool IsPicked() const;
    // What a release over `cell` does with this stack once the game took it as picked: places it
    // there (the cell must allow a placement). A trial drop of the bot goes through here.
    void DropOn(PlatformPiece* cell);

  private:
    void FadeCountText(float to, bool hideWhenDone);
    void SetPiecesLayer(int layer);
    void ReturnToSlot();
    void Place();
    bool startPosKnown_ = false;
};
