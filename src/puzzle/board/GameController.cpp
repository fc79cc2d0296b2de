/*
 * Refills the waiting slots when the last stack leaves them, passes play requests on to the board,
 * and looks up colours and icons by colour id. The colour list is loaded in OnCreate, and a lookup
 * outside it falls back to grey or to an empty icon name. Calls forwarded to the board are skipped
 * while board is null, so SetDataOnStart has to supply it first.
 */
#include "puzzle/board/GameController.h"

#include <charconv>

#include "engine/io/Log.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "puzzle/board/TileGenerator.h"
#include "puzzle/boosters/HammerBooster.h"
#include "puzzle/boosters/HammerEffect.h"
#include "puzzle/levels/LevelControl.h"
#include "puzzle/look/PuzzleTemplates.h"
#include "tracking/TrackingController.h"

void GameController::OnCreate() {
    Singleton<GameController>::OnCreate();
    // A duplicate instance stops here, before it loads colours or sets a piece maker.
    if (IsDuplicate()) return;
    std::string error;
    if (auto colors = LoadColorDatas(&error))
        colorDatas = std::move(*colors);
    else
        engine::Log::Warning("colours: " + error + "; pieces show in grey");
    // A maker assigned before OnCreate is kept; the default only fills an empty one.
    if (!piecePre) piecePre = [](engine::Object* parent) { return MakePieceObject(parent); };
}

// --- play --------------------------------------------------------------------------------------

void GameController::OnTileRelease() {
    LevelControl* level = LevelControl::Instance();
    if (!level) return;
    level->RemoveTileInWaitList(currentTile);
    // A new set is requested only once the last waiting stack is gone: with two of three still
    // waiting, the drop ends here.
    if (!level->IsWaitListEmpty()) return;
    std::vector<std::optional<std::string>> controlled;
    for (int i = 0; i < 3; ++i) {
        controlled.push_back(levelInformation ? levelInformation->GetControlledGenPieces(0) : std::nullopt);
        // Removed right after it is read, so the same entry is not handed out again. Without level
        // information the request carries three empty entries.
        if (levelInformation) levelInformation->RemoveControlledGenPieces(0);
    }
    level->RequestNewTileSet(false, controlled, false);
    // The funnel records a step only right after the previous one, so the first refill records
    // step 3 and the second step 4.
    TrackingController::Funnel("FTUE", 4, "Refill2");
    // Called after step 4, because with step 3 first a single refill would record both steps.
    TrackingController::Funnel("FTUE", 3, "Refill1");
}

void GameController::PushInMove(const MovingPiece& move) {
    if (board) board->PushInMovingStack(move);
}

void GameController::CheckBreakInBoard() {
    if (board) board->CheckBreak();
}

void GameController::SetLastTween(int id) {
    if (board) board->SetLastTween(id);
}

std::vector<PlatformPiece*> GameController::GetAvailablePieces() const {
    return board ? board->GetAvaiablePiece() : std::vector<PlatformPiece*>{};
}

void GameController::BreakPlatRevive(int numOfBreak) {
    if (board) board->BreakPlat(numOfBreak);
}

void GameController::EndGameAnim() {
    if (board) board->EndGameAnim();
    if (LevelControl* level = LevelControl::Instance()) level->DisableTileGenerator();
}

void GameController::OnUseHammerBooster(engine::Vec3 pos, engine::Object* parent) {
    // The hammer model belongs to the hammer booster; a board without the HUD's booster still
    // shows the default hammer, so the hit is announced either way.
    if (HammerBooster* hammer = world().FindObjectOfType<HammerBooster>())
        hammer->ShowHammerEff(pos, parent);
    else
        HammerEffect::Spawn(parent, pos, {});
}

void GameController::OnSwapBoosterActive() {
    LevelControl* level = LevelControl::Instance();
    if (!level) return;
    // A set still being dealt (the last stack was just placed) would go on filling slots after the
    // new one; the reroll's set replaces it.
    if (level->tileGenerator) level->tileGenerator->StopAllRoutines();
    level->ClearTileInWaitList();
    level->RequestNewTileSet(true, {}, true);
}

// --- colours -----------------------------------------------------------------------------------

engine::Color GameController::MainColorOf(int colorId) const {
    // The id is the index into the list, so the -1 of an unset piece and an id past the end both
    // get the grey below.
    if (colorId >= 0 && static_cast<std::size_t>(colorId) < colorDatas.size())
        return colorDatas[static_cast<std::size_t>(colorId)].mainColor;
    return engine::Color(0.5f, 0.5f, 0.5f, 1);
}

engine::Color GameController::LockColorOf(int colorId) const {
    if (colorId >= 0 && static_cast<std::size_t>(colorId) < colorDatas.size())
        return colorDatas[static_cast<std::size_t>(colorId)].colorMaterialLock;
    return engine::Color(0.3f, 0.3f, 0.3f, 1);
}

std::string GameController::IconOf(int colorId) const {
    if (colorId >= 0 && static_cast<std::size_t>(colorId) < colorDatas.size())
        return colorDatas[static_cast<std::size_t>(colorId)].iconColorLock;
    return {};
}

std::vector<int> GameController::GetColorInformation() const {
    std::vector<int> ids;
    for (const ColorData& c : colorDatas) ids.push_back(c.idName);
    return ids;
}

// Splits on single spaces. For "4 4  x 12" the two fours are taken, the empty token between the
// double space is skipped, "x" fails to parse, and the last token runs to the end of the text,
// giving 4, 4, 12. Then start is size + 1 and the loop ends.
std::vector<int> ParseSavedIds(const std::string& text) {
    std::vector<int> ids;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) {
            int value = 0;
            auto [ptr, ec] = std::from_chars(text.data() + start, text.data() + end, value);
            // The parse stops at the first character that is not part of the number, so the ptr
            // test is what rejects "2a" instead of reading it as 2. A number too large for int is
            // dropped through ec.
            if (ec == std::errc() && ptr == text.data() + end) ids.push_back(value);
        }
        start = end + 1;
    }
    return ids;
}
