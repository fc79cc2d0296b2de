// The level screen's level: which level to play (main line or the post-game ring), building it
// when the screen first runs (fresh or restored), the waiting stacks' entry points, and the board's
// rotation by swiping with the camera fitting that follows it. One per level screen.
//
// Rotation and camera live in LevelControlRotate.cpp.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "puzzle/levels/LevelInformation.h"
#include "puzzle/levels/LevelResource.h"
#include "shell/Singleton.h"

class Board;
class CameraController;
class Tile;
class TileContainer;
class TileGenerator;

class LevelControl : public Singleton<LevelControl> {
  public:
    std::string levelPath = "Level/";
    std::string levelPrefix = "Level ";
    LevelInformation loadedLevel;  // the level resource as loaded
    LevelInformation level;        // the live copy's information
    TileContainer* tileContainer = nullptr;
    TileGenerator* tileGenerator = nullptr;
    CameraController* camControl = nullptr;
    std::array<int, 6> fixedRotationValue{0, 60, 120, 180, 240, 300};
    float rotateSpeed = 0.1f;  // degrees per second of swiping; the level screen tunes it
    engine::Vec3 piecesPosLowest, piecesPosHighest;  // not read
    bool pieceIsMoving = false;
    float multiplyPiecePos = 1;
    bool allowCamMove = true;
    int numRevive = 0;  // coin revives bought in this level; the revive price rises with it

    // The board design of the live level, and the live level's root (null before the first load).
    LevelResource loadedResource;
    engine::Object* liveLevel = nullptr;
    Board* board = nullptr;
    // A level to build instead of "Level/Level n" (the simulator's boards); set before the
    // component first runs.
    std::optional<LevelResource> resourceOverride;
    // The same for the next level screen to be built (a scene's components first run in the frame
    // that builds it, too early to set a field); taken by the next LevelControl that first runs.
    static void OverrideNextLevel(std::optional<LevelResource> resource) {
        nextOverride_ = std::move(resource);
    }

    // --- choosing and building ---
    int GetCurrentLevelIndex() const;
    void LoadLevel(int id);
    void SetUpLevel();
    void SetupElement();

    // --- waiting stacks ---
    void RequestNewTileSet(bool isSingle, std::vector<std::optional<std::string>> prePieces,
                           bool forceUpdateChild);
    void LoadTileFromData(const std::vector<std::vector<int>>& lists);
    void ClearTileInWaitList();
    void RemoveTileInWaitList(Tile* tile);
    bool IsWaitListEmpty() const;
    Tile* GetPieceNotEmpty() const;
    std::vector<std::string> GetWaitListTileDataInJson() const;
    void SetOffAllTextInTileWaitList();
    void SetInteractOfTile(bool enabled);
    void AllowToInteractWithWaitListInTutorial(bool allowed);
    void DisableTileGenerator();
    void UpdateTileInChild(bool forceUpdateChild);

    // --- rotation and camera ---
    void Swipe();
    void MoveLeft();
    void MoveRight();
    void FixRotate(bool isTouchOnPlayArea);
    // The rest angle nearest to `angle` by plain difference (no wrap-around; the first on ties).
    int NearestRestAngle(float angle) const;
    void SetCamSize(int nearestAngle);
    // Sizes the camera for the board at `angle` and, once the HUD is up, keeps the board and the
    // waiting stacks (at the waiting area's z for that angle) between its header and booster bar.
    void FitCamera(int angle);
    // Where the board and the waiting stacks will stand at `angle`, in world points: each cell's
    // rim and the top of a stack of kFitStackPieces on it, each waiting slot's rim and stack.
    std::vector<engine::Vec3> ContentPoints(int angle) const;
    static constexpr int kFitStackPieces = 6;
    int FitAngle() const { return fitAngle_; }
    void FixPiecesPosition(int targetAngle);
    void HidePieces();
    void ShowPieces();
    // sizeOfMap entry for an angle: [0] at 0 and 180, [2] at 120 and 300, [1] otherwise.
    engine::Vec2 MapSizeFor(int angle) const;
    // The live level's angle about the vertical axis, 0 to 360.
    float CurrentAngle() const;
    int MapRotateFrames() const { return mapRotateFrames_; }

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Object* WaitingArea() const;
    // HidePieces and ShowPieces: one slide at a time; a slide the other way replaces it.
    void SlideWaitingArea(float x);
    float slideTarget_ = 0;
    int slideTween_ = -1;
    static inline std::optional<LevelResource> nextOverride_;
    int mapRotateFrames_ = 0;
    int fitAngle_ = 0;
    float WaitingAreaZ(int angle) const;
};
