/*
 * Picks a level, builds it and hands it to the GameController, then serves as the way to the
 * waiting stacks. OnStart settles any override before LoadLevel, which fetches the resource, has
 * SetUpLevel build the board and place the camera, and last starts the game routine, fresh or from
 * the saved data. The waiting-stack methods mostly forward to the container or the generator and
 * do nothing when it is not set.
 */
#include "puzzle/levels/LevelControl.h"

#include <algorithm>

#include "engine/io/Log.h"
#include "progress/store/DataControl.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/TileContainer.h"
#include "puzzle/board/TileGenerator.h"
#include "puzzle/levels/LevelBuilder.h"
#include "puzzle/levels/LevelPost.h"
#include "shell/CameraController.h"
#include "shell/Helper.h"
#include "tracking/TrackingController.h"

void LevelControl::OnStart() {
    if (nextOverride_) {
        resourceOverride = std::move(nextOverride_);
        // Moving out of an optional leaves it engaged, so without this reset the next level screen
        // would take a moved-from resource as its override.
        nextOverride_.reset();
    }
    if (!camControl) camControl = CameraController::Instance();
    if (Helper::GetCurrentLevel() > 1) UpdateTileInChild(true);
    LoadLevel(GetCurrentLevelIndex());
}

void LevelControl::OnFrame() {
    Swipe();
}

// --- choosing ----------------------------------------------------------------------------------

int LevelControl::GetCurrentLevelIndex() const {
    DataControl* store = DataControl::Instance();
    if (!store) return 1;
    int index = store->GetLevelIndex();
    if (!Helper::IsPostGame()) return index + 1;
    LevelPost* post = Get<LevelPost>();
    // The ring is built on first use; if it is still empty afterwards, the plain index + 1 is
    // used.
    if (post && post->levelPosts.empty()) post->Build();
    if (!post || post->levelPosts.empty()) return index + 1;
    int count = static_cast<int>(post->levelPosts.size());
    // Adding `count` before the second % keeps k in range when index is below 49, since % keeps
    // the sign in C++. With 10 entries, index 60 gives 11 % 10 = 1, and index 45 gives -4 + 10 =
    // 6.
    int k = ((index - 49) % count + count) % count;
    return post->levelPosts[static_cast<std::size_t>(k)].index;
}

// --- building ----------------------------------------------------------------------------------

void LevelControl::LoadLevel(int id) {
    // Clearing `liveLevel` is what makes SetUpLevel build a new board. The waiting area stands
    // outside this root and survives the reload.
    if (liveLevel) {
        world().DestroyImmediate(liveLevel);
        liveLevel = nullptr;
        board = nullptr;
    }
    if (resourceOverride) {
        // Copied, not moved, so the override stays in force and a later LoadLevel builds the same
        // board, whatever its id.
        loadedResource = *resourceOverride;
    } else {
        std::string error;
        auto resource = LoadLevelResource(id, &error);
        if (!resource) {
            engine::Log::Error("level " + std::to_string(id) + ": " + error);
            // A failed load leaves no live level and starts no routine, so code that uses
            // `liveLevel` or `board` must accept null.
            return;
        }
        loadedResource = std::move(*resource);
    }
    loadedLevel = loadedResource.levelInformation;
    GameController* game = GameController::Instance();
    // The controller gets the address of a member: a later load changes what it sees, and the
    // pointer is good only while this component lives.
    if (game) game->levelInformation = &loadedLevel;
    SetUpLevel();
    if (!game) return;

    DataControl* store = DataControl::Instance();
    const int current = Helper::GetCurrentLevel();
    if (!store || store->gameData.LevelData.level != current) {
        game->StartRoutine(game->IEGameStart(std::nullopt));
    } else {
        // Taken as a copy, so the revive count read below is the one saved before the routine
        // started.
        LevelData saved = store->gameData.LevelData;
        game->StartRoutine(game->IEGameStart(saved));
        numRevive = saved.numRevive;
    }
    // Runs after the restore and has the last word: if the saved level matches but the lose record
    // belongs to another level, a restored count of 2 still ends as 0.
    if (store && store->gameData.LoseLevelData.level != current) {
        numRevive = 0;  // coin revives bought in this level: none yet
        store->gameData.LoseLevelData.numLose = 0;
        store->gameData.LoseLevelData.level = current;
    }
}

void LevelControl::SetUpLevel() {
    TrackingController::LevelStart();
    // With a board already standing, the build is skipped and `level` keeps its live values; the
    // controller and camera are still set up again.
    if (!liveLevel) {
        level = loadedLevel;
        board = BuildLiveLevel(&object(), loadedResource);
        liveLevel = board ? &board->object() : nullptr;
    }
    if (GameController* game = GameController::Instance()) game->SetDataOnStart(board, &level);
    SetupElement();
}

void LevelControl::SetupElement() {
    // Placed for rotation 0 at once; later moves slide.
    if (engine::Object* area = WaitingArea()) area->SetLocalPosition({0, 0, WaitingAreaZ(0)});
    FitCamera(0);
    // FixRotate clears this flag during a snap and Swipe ignores touches while it is false, so a
    // new level must begin with it set.
    allowCamMove = true;
}

// --- waiting stacks ----------------------------------------------------------------------------

void LevelControl::RequestNewTileSet(bool isSingle, std::vector<std::optional<std::string>> prePieces,
                                     bool forceUpdateChild) {
    // Both are checked before anything is cleared; otherwise the old stacks could vanish with no
    // generator to replace them.
    if (!tileContainer || !tileGenerator) return;
    tileContainer->ClearTitlePieces();
    tileGenerator->StartRoutine(tileGenerator->GeneratePieces(isSingle, std::move(prePieces)));
    tileContainer->UpdateTileInChild(forceUpdateChild);
}

void LevelControl::LoadTileFromData(const std::vector<std::vector<int>>& lists) {
    if (tileGenerator) tileGenerator->StartRoutine(tileGenerator->LoadPiece(lists));
}

void LevelControl::ClearTileInWaitList() {
    if (tileContainer) tileContainer->ClearTitlePieces();
}

void LevelControl::RemoveTileInWaitList(Tile* tile) {
    if (tileContainer) tileContainer->RemoveTitlePieces(tile);
}

// Having no container counts as empty.
bool LevelControl::IsWaitListEmpty() const {
    return !tileContainer || tileContainer->IsEmpty();
}

Tile* LevelControl::GetPieceNotEmpty() const {
    return tileContainer ? tileContainer->GetTileNotEmpty() : nullptr;
}

std::vector<std::string> LevelControl::GetWaitListTileDataInJson() const {
    return tileContainer ? tileContainer->GetDataInJson() : std::vector<std::string>{};
}

void LevelControl::SetOffAllTextInTileWaitList() {
    if (tileContainer) tileContainer->TurnOffTextInTiles();
}

void LevelControl::SetInteractOfTile(bool enabled) {
    if (tileContainer) tileContainer->SetInteractOfTiles(enabled);
}

void LevelControl::AllowToInteractWithWaitListInTutorial(bool allowed) {
    if (tileContainer) tileContainer->SetOverrideInteractOfTutorial(allowed);
}

void LevelControl::DisableTileGenerator() {
    if (tileGenerator) tileGenerator->DisableThis();
}

void LevelControl::UpdateTileInChild(bool forceUpdateChild) {
    if (tileContainer) tileContainer->UpdateTileInChild(forceUpdateChild);
}

engine::Object* LevelControl::WaitingArea() const {
    return tileContainer ? &tileContainer->object() : nullptr;
}
