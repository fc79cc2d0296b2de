/*
 * Works out how long a platform may sleep before the world needs its next frame, and names the
 * cause. The checks run in a fixed order and the first busy one wins, so the reason names a single
 * source even when several are active. Routines come last because they alone can give a finite
 * wait; the sources before them either demand a frame now or say nothing. No state is kept between
 * calls, so an answer holds only for the moment it was asked.
 */
#include "engine/time/FramePacing.h"

#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/present/Animator.h"
#include "engine/present/Particles.h"
#include "engine/present/SkeletonAnimation.h"
#include "engine/time/Routine.h"

namespace engine {

namespace {

bool SkeletonPlaying(const SkeletonAnimation& s) {
    for (int track = 0; track < 4; ++track) {
        const SkeletonAnimation::TrackEntry* e = s.GetCurrent(track);
        // A looping entry counts as playing even when its complete flag is set.
        if (e && (e->loop || !e->complete)) return true;
        if (s.QueuedCount(track) > 0) return true;
    }
    return false;
}

}  // namespace

FrameDemand NextFrameDemand(World& world) {
    if (Input::touchCount() > 0) return {0, "a touch"};
    if (world.scenes().AnyOperationRunning()) return {0, "a scene operation"};
    if (world.tweens().ActiveCount() > 0) return {0, "a tween"};
    for (ParticleBurst* p : world.FindObjectsOfType<ParticleBurst>())
        if (p->isPlaying()) return {0, "a particle burst"};
    for (ui::UIParticleBurst* p : world.FindObjectsOfType<ui::UIParticleBurst>())
        if (p->isPlaying()) return {0, "a particle burst"};
    for (Animator* a : world.FindObjectsOfType<Animator>())
        if (a->IsPlaying()) return {0, "an animator"};
    for (SkeletonAnimation* s : world.FindObjectsOfType<SkeletonAnimation>())
        if (SkeletonPlaying(*s)) return {0, "a skeletal animation"};
    const Component* owner = nullptr;
    WaitKind kind = WaitKind::None;
    double wake = world.routines().SecondsUntilNextWake(&owner, &kind);
    // Time alone cannot tell the two zero waits apart, so kind picks the reason text.
    if (wake <= 0 && kind == WaitKind::Callback) return {0, "a routine whose callback has come", owner};
    if (wake <= 0) return {0, "a routine polled every frame", owner};
    if (wake < std::numeric_limits<double>::infinity()) return {wake, "a routine waiting on time", owner};
    // Infinity also covers routines held by a time scale of 0 or by a callback whose condition is
    // still false.
    return {std::numeric_limits<double>::infinity(), "idle", nullptr};
}

std::string Describe(const FrameDemand& demand) {
    std::string out = demand.reason;
    if (demand.routineOwner)
        out += " (" + demand.routineOwner->TypeName() + " on '" + demand.routineOwner->object().Path() + "')";
    return out;
}

}  // namespace engine
