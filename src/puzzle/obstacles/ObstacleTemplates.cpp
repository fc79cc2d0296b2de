/*
 * Builds the state component for a closed cell's type, on a new child of the cell that stays
 * inactive until set-up shows it. MakePlatformState picks the builder by type; the wood, ice and
 * colour builders also create the child objects their state works with and hand them over as
 * pointers. The finished state joins the cell's states list. Animation lengths come from the state
 * classes' own constants, so the animators and the timed routines in those states agree.
 */
#include "puzzle/obstacles/ObstacleTemplates.h"

#include <algorithm>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/present/Animator.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/render/TextMesh3D.h"
#include "puzzle/board/PlatformPiece.h"
#include "puzzle/look/BoardLook.h"
#include "puzzle/obstacles/PlatformAdsState.h"
#include "puzzle/obstacles/PlatformColorState.h"
#include "puzzle/obstacles/PlatformIceState.h"
#include "puzzle/obstacles/PlatformLockState.h"
#include "puzzle/obstacles/PlatformWoodState.h"
#include "puzzle/obstacles/WoodLanceBrokeEffect.h"

using engine::Object;

namespace {

// A bigger counter (which the level check rejects) would still count down on its label.
int CoverPieces(int lockNumber) {
    // At least one piece and at most kMaxCoverPieces: 0 gives 1, 4 gives 4 and 9 gives 6.
    return std::clamp(lockNumber, 1, kMaxCoverPieces);
}

// Hidden until the level sets the cell up.
Object* StateObject(Object* cellObject, const char* name) {
    Object* o = cellObject->world().Create(name, cellObject);
    o->SetActive(false);
    return o;
}

PlatformState* MakeColorState(Object* cellObject, PlatformPiece* cell) {
    engine::World& w = cellObject->world();
    Object* o = StateObject(cellObject, "ColorLockState");
    auto* state = o->Add<PlatformColorState>();

    Object* body = w.Create("Locker", o);
    body->SetLocalPosition({0, 0.09f, 0});
    body->SetLocalScale(0.8f);
    auto* mesh = body->Add<engine::MeshRenderer3D>();
    mesh->mesh = BoardLook::PieceMesh();

    Object* iconObject = w.Create("ColorIcon", o);
    auto* icon = iconObject->Add<engine::TextMesh3D>();
    icon->offset = {0, 0.25f, -0.3f};
    icon->pixelSize = 20;
    icon->depthBias = 0.5f;
    // CellLook draws the shape the icon names; the name itself is not for the player.
    icon->color = engine::Color::Clear();
    icon->outlineColor = engine::Color::Clear();

    state->mesh = mesh;
    state->icoMesh = icon;
    // The cell and the state point to the same body and icon, so a change made through one shows
    // through the other.
    cell->lockerMesh = mesh;
    cell->iconColorLock = icon;
    return state;
}

PlatformState* MakeWoodState(Object* cellObject, int lockNumber) {
    engine::World& w = cellObject->world();
    Object* o = StateObject(cellObject, "WoodLockState");
    auto* state = o->Add<PlatformWoodState>();
    // The planks get no renderer here; the state counts them by their active flags, and a broken
    // plank's rotation is copied to the flight.
    for (int k = 0; k < CoverPieces(lockNumber); ++k)
        state->woodPieces.push_back(w.Create("Plank" + std::to_string(k), o));

    Object* fly = w.Create("WoodAnim", o);
    auto* animator = fly->Add<engine::Animator>();
    animator->AddState("Fly", PlatformWoodState::FlySeconds);
    auto* effect = fly->Add<WoodLanceBrokeEffect>();
    effect->animator = animator;
    for (int half = 0; half < 2; ++half)
        effect->woodLance[static_cast<std::size_t>(half)] = w.Create("Lance" + std::to_string(half), fly);
    // The animator keeps the callback, so it holds a weak reference and does nothing once the
    // effect is gone.
    engine::Ref<WoodLanceBrokeEffect> weak(effect);
    animator->visual = [weak](engine::Animator& a) {
        WoodLanceBrokeEffect* e = weak.get();
        if (!e) return;
        // Time past the end is held at 1, where half 0 is at (-0.6, -0.6, -0.15) and half 1 at
        // (0.6, -0.6, 0.15).
        float t = std::min(1.0f, a.NormalizedTime());
        for (int half = 0; half < 2; ++half)
            if (Object* lance = e->woodLance[static_cast<std::size_t>(half)])
                lance->SetLocalPosition(WoodLanceBrokeEffect::LancePosition(half, t));
    };
    // Off until PlatformWoodState::CoFly switches it on for a break.
    fly->SetActive(false);
    state->woodAnim = fly;
    state->animator = animator;
    state->effect = effect;
    return state;
}

PlatformState* MakeIceState(Object* cellObject, int lockNumber) {
    Object* o = StateObject(cellObject, "IceLockState");
    auto* state = o->Add<PlatformIceState>();
    // The order matters: PlatformIceState cracks layers from the front of this list.
    for (int k = 0; k < CoverPieces(lockNumber); ++k)
        state->icePieces.push_back(cellObject->world().Create("Layer" + std::to_string(k), o));
    return state;
}

}  // namespace

PlatformState* MakePlatformState(Object* cellObject, PlatformPiece* cell, PlatType type, int lockNumber) {
    if (!cellObject || !cell) return nullptr;
    PlatformState* state = nullptr;
    switch (type) {
        case PlatType::Lock: {
            Object* o = StateObject(cellObject, "LockState");
            auto* lock = o->Add<PlatformLockState>();
            lock->animator = o->Add<engine::Animator>();
            lock->animator->AddState("Unlock", PlatformLockState::HideDelay);
            state = lock;
            break;
        }
        case PlatType::Ads:
            state = StateObject(cellObject, "AdsState")->Add<PlatformAdsState>();
            break;
        case PlatType::ColorLock:
            state = MakeColorState(cellObject, cell);
            break;
        case PlatType::WoodLock:
            state = MakeWoodState(cellObject, lockNumber);
            break;
        case PlatType::IceLock:
            state = MakeIceState(cellObject, lockNumber);
            break;
        case PlatType::Open:
        case PlatType::None:
        case PlatType::RainbowLock:
            break;
    }
    // Types without a state leave this null and add nothing to the list. A second call for the
    // same cell appends another state and does not replace the first.
    if (state) cell->states.push_back(state);
    return state;
}
