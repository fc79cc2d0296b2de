// The world: every scene, object and component of one run, and the frame that drives them.
//
// A frame (Step) is: input becomes touches; time advances; pending scene operations advance;
// pointer events are dispatched; every active component's OnStart (once) and OnFrame run in
// creation order; routines resume; tweens advance; objects destroyed during the frame are removed.
// Drawing is separate and reads the tree after the step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"

namespace engine {

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The live world (one at a time); null when none exists.
    static World* Current() { return current_; }

    // --- objects ---
    // A new active object under `parent`, or at the root of the active scene (the scene being built
    // during a scene build; the persistent scene when no scene is loaded).
    Object* Create(std::string name, Object* parent = nullptr);
    // Deferred to the end of the frame.
    void Destroy(Object* object);
    void Destroy(Component* component);
    // At once: callbacks run now and the object disappears from the tree; its memory is released at
    // the end of the frame, so code still running on it does not crash.
    void DestroyImmediate(Object* object);
    void DestroyImmediate(Component* component);
    // Moves a root object (or the root of its tree) to the persistent scene.
    void DontDestroyOnLoad(Object* object);

    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (c && c->template MayBe<T>() && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c && c->template MayBe<T>() && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    // "Scene/Root/Child" or "Root/Child" (searched in every loaded scene, persistent included).
    Object* Find(std::string_view path) const;
    std::size_t ObjectCount() const;
    std::size_t ComponentCount() const;

    // --- the frame ---
    void Step(double realSeconds);
    void SendAppPause(bool paused);
    void SendAppQuit();

    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    Tweens& tweens() { return tweens_; }
    Input& input() { return *input_; }
    // Called at the end of each step (after destruction), e.g. by tools that inspect the tree.
    void AddPostStepHook(std::function<void()> hook) { postStepHooks_.push_back(std::move(hook)); }

    // --- construction scopes ---
    // While a scope is open, OnCreate/OnEnable of new components wait until the outermost scope
    // closes, so a template can build its whole tree (and set fields) before any component wakes.
    class BuildScope {
      public:
        explicit BuildScope(World& w);
        BuildScope();  // on the current world
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

      private:
        World* world_;
    };

  private:
    friend class Object;
    friend class Component;
    friend class SceneManager;

    void RegisterComponent(Component* c);
    // Sends OnCreate/OnEnable/OnDisable as the component's state requires.
    void Refresh(Component* c);
    void RefreshTree(Object* o);
    void DestroyTree(Object* o);  // callbacks, tokens, detaching; not the memory
    void ReleaseDetached();       // frees objects and components destroyed earlier
    void FlushPendingDestroys();
    void FlushBuildScope();
    void CompactComponents();
    std::unique_ptr<Object> Detach(Object* o);  // takes it out of its parent or scene
    Scene* SceneForNewRoots();

    SceneManager scenes_;
    RoutineScheduler routines_;
    Tweens tweens_;
    std::unique_ptr<Input> input_;
    std::vector<Component*> components_;       // creation order; entries may be destroyed until compacted
    std::vector<Component*> frameComponents_;  // the ones with OnFrame or OnStart, creation order
    std::vector<Ref<Object>> pendingObjectDestroys_;
    std::vector<Ref<Component>> pendingComponentDestroys_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Component>> buildPending_;
    std::vector<std::function<void()>> postStepHooks_;
    Scene* buildingScene_ = nullptr;
    int buildDepth_ = 0;
    bool shuttingDown_ = false;
    bool componentsDirty_ = false;
    static inline World* current_ = nullptr;
};

}  // namespace engine
