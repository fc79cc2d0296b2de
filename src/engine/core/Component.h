// Behaviour attached to an object. Every game class that lives in the scene (services, cells,
// screens) is a Component.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"

namespace engine {

class Object;
class World;

class Component : public Lifetime {
  public:
    // Kinds of component the engine looks up every frame (the main camera, the colliders a pointer
    // may hit, the canvases, groups and graphics of the UI). A class of one of these kinds names it
    // in `kKinds` (its subclasses inherit it; a subclass that names a kind of its own adds its base's
    // kinds), Object::Add records it on the component, and a lookup of that kind (Get, GetAll,
    // FindObjectsOfType) passes over every component of other kinds without a dynamic_cast.
    enum Kind : uint32_t {
        kKindCamera = 1u << 0,
        kKindCollider = 1u << 1,
        kKindCanvas = 1u << 2,
        kKindCanvasGroup = 1u << 3,
        kKindGraphic = 1u << 4,
        kKindRectTransform = 1u << 5,
        kKindRectMask = 1u << 6,
    };
    static constexpr uint32_t kKinds = 0;
    // Whether this component can be a T at all (false only when T has a kind this one lacks; a T
    // that is no component, such as a handler interface, has none).
    template <typename T>
    bool MayBe() const {
        constexpr uint32_t kinds = [] {
            if constexpr (requires { T::kKinds; })
                return static_cast<uint32_t>(T::kKinds);
            else
                return uint32_t{0};
        }();
        return (kinds_ & kinds) == kinds;
    }

    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& object() const { return *object_; }
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;
    // Readable type name for logs and dumps ("StageControl").
    std::string TypeName() const;

    // --- lifecycle, each called at most once per transition ---
    virtual void OnCreate() {}   // when created (or first activated, if created inactive)
    virtual void OnStart() {}    // just before the first frame step
    virtual void OnFrame() {}    // every frame while active and enabled
    virtual void OnEnable() {}   // after OnCreate, and whenever it becomes active and enabled again
    virtual void OnDisable() {}  // when it stops being active and enabled, and before OnDestroy
    virtual void OnDestroy() {}  // once, when destroyed (only if OnCreate ran)
    virtual void OnAppPause(bool paused) { (void)paused; }
    virtual void OnAppQuit() {}

    // --- routines owned by this component ---
    // Runs the routine at once until its first wait. Routines stop when the component is destroyed
    // or its object becomes inactive (as in the engines the game was designed on); starting one on
    // an inactive object logs a warning and does nothing.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    template <typename T>
    T* Get() const;
    template <typename T>
    T* GetInChildren(bool includeInactive = false) const;

  private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;     // OnCreate ran
    bool started_ = false;     // OnStart ran
    bool enableSent_ = false;  // OnEnable was the last of OnEnable/OnDisable sent
    bool destroyed_ = false;
    bool pendingDestroy_ = false;
    // Whether the concrete type overrides OnFrame / OnStart (set by Object::Add); components that
    // do neither are not visited by the frame loop.
    bool hasFrame_ = true;
    bool hasStart_ = true;
    uint32_t kinds_ = 0;  // the concrete type's kKinds (set by Object::Add)
};

}  // namespace engine
