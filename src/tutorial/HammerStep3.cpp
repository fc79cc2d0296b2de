#include "tutorial/HammerStep3.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/time/Tween.h"
#include "puzzle/board/Board.h"
#include "puzzle/board/GameController.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/board/Tile.h"
#include "shell/Constants.h"
#include "shell/MessageManager.h"
#include "tutorial/TutorialSequence.h"

engine::Object* HammerStep3::DefaultMarker(engine::Object* cell) {
    using namespace engine;
    Object* root = cell->world().Create("HammerMarker", cell);
    const Color gold = Color::FromRGBA8(0xFFD54AFF), rim = Color::FromRGBA8(0x8A5A00FF);
    Object* plate = cell->world().Create("Plate", root);
    plate->Add<MeshRenderer3D>()->SetMesh(MakeHexPrismMesh(0.55f, 0.08f, false, gold, rim, rim));
    Object* tip = cell->world().Create("Tip", root);
    tip->SetLocalPosition({0, 0.35f, 0});
    tip->Add<MeshRenderer3D>()->SetMesh(MakeHexPrismMesh(0.3f, 0.08f, false, gold, rim, rim));
    return root;
}

void HammerStep3::OnEnable() {
    GameController* game = GameController::Instance();
    // Logs "can not find any piece to use hammer" when the board has no stack.
    PlatformPiece* cell = game && game->board ? game->board->GetPossiblePieceCouldUseHammer() : nullptr;
    if (!cell) {
        // Nothing to smash: the armed hammer would wait for a tap no cell can take. The lesson
        // ends and the hammer is put away unpaid.
        if (TutorialSequence* sequence = object().GetInParent<TutorialSequence>()) sequence->DestroyThis();
        Publish(GameEventType::OnUsedBooster);
        return;
    }
    cell_ = engine::Ref<PlatformPiece>(cell);
    cell->isTutorialObject = true;
    cell->ChangeMaterial(3);
    engine::World::BuildScope scope(world());
    // Under the cell's holder, beside the stack, so the cell's own look does not scale it.
    engine::Object* holder = cell->object().parent() ? cell->object().parent() : &cell->object();
    engine::Object* marker = handTutorial ? handTutorial(holder) : DefaultMarker(holder);
    if (!marker) return;
    const int pieces = cell->tile ? cell->tile->GetPieceCount() : 0;
    const float top = static_cast<float>(pieces) * Constants::PIECE_SIZE + 0.9f;
    marker->SetLocalPosition({0, top, 0});
    engine::tween::MoveLocalY(marker, top + 0.45f, 0.4f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetTarget(marker);
    cacheHand = marker;
    marker_ = engine::Ref<engine::Object>(marker);
}

void HammerStep3::Release() {
    if (engine::Object* marker = marker_.get(); marker && !marker->IsPendingDestroy())
        world().Destroy(marker);
    marker_ = {};
    cacheHand = nullptr;
    if (PlatformPiece* cell = cell_.get()) {
        cell->isTutorialObject = false;
        cell->ChangeMaterial(cell->platType != PlatType::Open ? 1 : 0);
    }
    cell_ = {};
}

void HammerStep3::OnDisable() {
    Release();
}

void HammerStep3::OnDestroy() {
    engine::Log::Debug("Hammer cine done raised");
    Release();
}
