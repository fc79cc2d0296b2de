// One cell of the board: its type and lock data, its stack holder (`tile`), its neighbours in the
// fixed direction order that breaks the merge rules' ties, and its own pointer handling for
// choosing where a dragged stack lands.
//
// Object layout (built by LevelBuilder): the cell's parent object is positioned on the board and
// holds the cell object (this component, its collider, look and lock labels) and the stack object
// (`tile`). Swapping stacks moves stack objects between parents.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Collider.h"
#include "engine/input/Pointer.h"
#include "engine/present/Particles.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/TextMesh3D.h"
#include "engine/time/Routine.h"
#include "puzzle/board/PlatType.h"

class PlatformState;
class Tile;

class PlatformPiece : public engine::Component, public engine::PointerHandler {
  public:
    std::vector<PlatformState*> states;
    std::array<engine::Color, 4>
        stateMaterial{};  // [0] normal, [1] closed, [2] pressed/hovered, [3] tutorial
    engine::ParticleBurst* breakPieceParticle = nullptr;
    engine::TextMesh3D* iconColorLock = nullptr;
    engine::MeshRenderer3D* lockerMesh = nullptr;
    PlatType platType = PlatType::Open;
    int lockNumber = 0;
    int requiredColor = -1;
    Tile* tile = nullptr;
    bool isBreaking = false;
    std::vector<int> slots;  // pieces to build when the cell first runs, bottom to top
    std::vector<PlatformPiece*> neighbor;
    int id = 0;
    float timeBreak = 0.03f;
    bool currentPick = false;
    engine::MeshRenderer3D* meshRenderer = nullptr;
    std::vector<engine::TextMesh3D*> textMesh;
    bool isTutorialObject = false;

    bool allowToInteractWithTutorial() const { return isTutorialObject; }

    // --- queries ---
    bool IsHavePiece() const;
    int GetHeadID() const;
    int GetHeadCount() const;
    bool IsAllowToPlace() const;
    // The head count has reached the clearing threshold (more than 9).
    bool CanBreak() const;

    // --- look ---
    void ChangeMaterial(int index);
    int CurrentMaterial() const { return currentMaterial_; }
    void SetTextMesh(int number);
    PlatformState* GetState(PlatType type) const;
    void SetState(PlatType type, int lockNumber, int requiredColor);
    void UpdateCountText();
    void OffCountText();

    // --- building ---
    // Rebuilds the stack from `slots`.
    void LoadData();

    // --- placement and merging ---
    // Receives the dragged stack (only while one is picked).
    void SetPos();
    std::vector<PlatformPiece*> LookAround() const;
    void CheckAround();
    // hasPieces: this cell still has pieces and at least one matching neighbour.
    void CheckAround(bool& hasPieces);
    void MoveSingle(const std::vector<PlatformPiece*>& matches);
    void MoveDouble(const std::vector<PlatformPiece*>& matches);
    void MoveTripple(const std::vector<PlatformPiece*>& matches);
    void CheckBreak();
    engine::Routine BreakPiece();
    engine::Routine BreakPieceHammer(bool showHammer);

    // --- locks ---
    void Unlock();
    void UpdateLockState();
    void SetLockState(int lockCount);
    // Colour and neighbour locks count down under the obstacle rules; these are the calls the
    // clears make into them.
    void CheckColorUnlock(int num, int color);
    void TriggerUnlockFromNeighbor(int color);
    void CheckNeighborForUnlock(int color, int num);
    // An ad cell whose video paid: it opens without crediting any target.
    void OpenByVideo();

    // --- engine ---
    void OnStart() override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    // Presses also serve the armed hammer and swap and the ad cells (PlatformPieceTouch.cpp).
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

  private:
    void HammerTap();
    void SwapPress();
    void SwapRelease();
    // Each stack moves to the other cell; each cell keeps its own count label.
    void ExchangeStacks(PlatformPiece* other);
    void AdsTap();
    engine::Routine CoRefreshCountLater();
    void Queue(PlatformPiece* from, PlatformPiece* to, int amount);
    int currentMaterial_ = -1;
};
