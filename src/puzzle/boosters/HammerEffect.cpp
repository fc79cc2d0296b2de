/*
 * Builds a short-lived hammer object, swings its model with a tween and runs a routine that
 * reports the hit and removes the object. The tween and the routine run side by side and are tied
 * only by HitSeconds, so their timings must be changed together.
 */
#include "puzzle/boosters/HammerEffect.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/render/MeshRenderer3D.h"
#include "engine/time/Tween.h"
#include "puzzle/look/BoardLook.h"
#include "shell/Helper.h"
#include "shell/MessageManager.h"

namespace {

// Every part uses the board's piece mesh, stretched by `scale` and tinted.
engine::Object* Part(engine::Object* parent, const char* name, engine::Vec3 at, engine::Vec3 scale,
                     engine::Color color) {
    engine::Object* o = parent->world().Create(name, parent);
    o->SetLocalPosition(at);
    o->SetLocalScale(scale);
    auto* look = o->Add<engine::MeshRenderer3D>();
    look->mesh = BoardLook::PieceMesh();
    look->color = color;
    return o;
}

}  // namespace

engine::Object* HammerEffect::DefaultModel(engine::Object* parent) {
    engine::Object* swing = parent->world().Create("Hammer", parent);
    // Pivot at the grip, head out along +x, raised a little before the blow.
    Part(swing, "Handle", {0.45f, 0, 0}, {0.9f, 0.4f, 0.12f}, engine::Color::FromRGBA8(0x9A6A3CFF));
    Part(swing, "Head", {0.95f, -0.05f, 0}, {0.3f, 2.2f, 0.45f}, engine::Color::FromRGBA8(0x6B7280FF));
    // Turning the parent swings both parts about the grip at its origin.
    swing->SetLocalEulerAngles({0, 0, 55});
    return swing;
}

HammerEffect* HammerEffect::Spawn(engine::Object* parent, engine::Vec3 localPosition, const Template& model) {
    if (!parent) return nullptr;
    engine::Object* o = parent->world().Create("HammerEffect", parent);
    // Above the stack and off to its side, so the head lands on the top piece.
    o->SetLocalPosition(localPosition + engine::Vec3{-0.95f, 0.6f, 0});
    engine::Object* made = model ? model(o) : DefaultModel(o);
    // Swings from the default model's 55 degrees to -10 in 0.8 s, leaving 0.2 s at rest before the
    // routine's 1 s is up.
    if (made)
        engine::tween::RotateLocal(made, {0, 0, -10}, HitSeconds * 0.8f)
            .SetEase(engine::Ease::InBack)
            .SetTarget(made);
    auto* effect = o->Add<HammerEffect>();
    effect->StartRoutine(effect->CoHit());
    return effect;
}

engine::Routine HammerEffect::CoHit() {
    co_await engine::Wait(HitSeconds);
    // Published before the destroy, while this component still exists.
    Publish(GameEventType::OnHammerHit, {MessageValue(Helper::GetCurrentLevel())});
    world().Destroy(&object());
}
