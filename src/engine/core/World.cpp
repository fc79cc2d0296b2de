/*
 * Runs one world's object tree: creates objects, sends components their lifecycle callbacks, steps
 * the frame and takes destroyed things apart. Refresh compares a component's flags with the state
 * of its object and sends whichever callback is missing; an open build scope delays that.
 * Destruction has three stages: Destroy queues, DestroyImmediate sends the callbacks and moves
 * ownership to a graveyard, and ReleaseDetached frees the memory late in Step. Until then raw
 * pointers to destroyed components stay in the component lists, flagged, and CompactComponents has
 * to drop them before the memory goes.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <exception>

#include "engine/io/Log.h"
#include "engine/io/Prefs.h"
#include "engine/net/Http.h"
#include "engine/platform/LocalNotifications.h"
#include "engine/time/Time.h"

namespace engine {

void InstallDefaultRaycasters(World& world);  // Raycasters.cpp

namespace {

// A failing callback is logged with its component and ends only that call, as the engines the game
// was designed on do.
template <typename Fn>
void Guard(Component* c, const char* what, Fn&& fn) {
    // The component is read again after its callback has failed, so it must still be allocated
    // then. One that destroyed itself in the callback is: the graveyard holds it until
    // ReleaseDetached.
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on '" + c->object().Path() +
                   "' failed: " + e.what());
    } catch (...) {
        Log::Error(std::string(what) + " of " + c->TypeName() + " on '" + c->object().Path() + "' failed");
    }
}

}  // namespace

// Members are built in declaration order, so the component lists do not exist yet when Input
// receives this world; its constructor may only keep the reference.
World::World() : scenes_(*this), input_(std::make_unique<Input>(*this)) {
    if (current_) Log::Warning("a second World was created while another one lives; the newest is current");
    current_ = this;
    Time::Reset();
    Time::SetRunning(true);
    InstallDefaultRaycasters(*this);
}

World::~World() {
    shuttingDown_ = true;
    // Routines stop first so none resumes during teardown. current_ is still set while the scenes
    // go, so callbacks can reach the world through Current().
    routines_.Clear();
    scenes_.DestroyAll();
    ReleaseDetached();
    // OnDisable, OnDestroy and destructors may have started routines again in the meantime.
    routines_.Clear();
    tweens_.Clear();
    components_.clear();
    frameComponents_.clear();
    // A newer world may have taken over current_; its pointer and its running clock are then left
    // alone.
    if (current_ == this) {
        current_ = nullptr;
        Time::SetRunning(false);
    }
}

// --- objects ---

Scene* World::SceneForNewRoots() {
    // The result is never null, because the persistent scene is the last choice; Create uses it
    // unchecked.
    if (buildingScene_) return buildingScene_;
    if (Scene* a = scenes_.Active()) return a;
    return &scenes_.Persistent();
}

Object* World::Create(std::string name, Object* parent) {
    auto owned = std::unique_ptr<Object>(new Object(this, std::move(name)));
    Object* raw = owned.get();
    // A destroyed parent counts as no parent, so the new object becomes a root instead of joining
    // a tree that waits to be freed. A parent that is only queued for destruction still takes the
    // child, which is then destroyed with it.
    if (parent && !parent->destroyed_) {
        raw->parent_ = parent;
        raw->scene_ = parent->scene_;
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* s = SceneForNewRoots();
        raw->scene_ = s;
        s->roots_.push_back(std::move(owned));
    }
    return raw;
}

void World::RegisterComponent(Component* c) {
    components_.push_back(c);
    if (c->hasFrame_ || c->hasStart_) frameComponents_.push_back(c);
    // Without an open scope the wake-up callbacks run before this returns, so OnCreate cannot see
    // fields that are set after the component was added.
    if (buildDepth_ > 0) {
        buildPending_.emplace_back(c);
        return;
    }
    Refresh(c);
}

// Safe to call repeatedly: the flags record what was sent, so only a change produces a callback.
// For example, an enabled component on an inactive object gets nothing; activating the object
// sends OnCreate and OnEnable; disabling the component then sends OnDisable, and enabling it again
// sends OnEnable alone. Flags are set before their callback, so a nested Refresh does not send it
// twice.
void World::Refresh(Component* c) {
    if (c->destroyed_) return;
    Object& o = c->object();
    if (!c->created_) {
        // OnCreate needs an active object but not an enabled component; a disabled one is created
        // here and gets OnEnable later.
        if (!o.activeInHierarchy() || buildDepth_ > 0) return;
        c->created_ = true;
        Guard(c, "OnCreate", [&] { c->OnCreate(); });
        if (c->destroyed_) return;
    }
    // Worked out after OnCreate, which may have changed the enabled flag or the object's active
    // state.
    bool should = o.activeInHierarchy() && c->enabled_ && !o.IsPendingDestroy();
    if (should && !c->enableSent_) {
        c->enableSent_ = true;
        Guard(c, "OnEnable", [&] { c->OnEnable(); });
    } else if (!should && c->enableSent_) {
        c->enableSent_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    // Routines end when the object becomes inactive; disabling just the component leaves them
    // running.
    if (!c->destroyed_ && !o.activeInHierarchy()) routines_.StopAll(c);
}

void World::RefreshTree(Object* o) {
    // Callbacks may add or remove components and children, so the walk uses copies, and entries
    // that died meanwhile come back null. A parent's components are refreshed before those of its
    // children.
    std::vector<Ref<Component>> comps;
    for (const auto& c : o->components_) comps.emplace_back(c.get());
    std::vector<Ref<Object>> kids;
    for (const auto& ch : o->children_) kids.emplace_back(ch.get());
    for (auto& r : comps)
        if (Component* c = r.get()) Refresh(c);
    for (auto& k : kids)
        if (Object* ch = k.get()) RefreshTree(ch);
}

World::BuildScope::BuildScope(World& w) : world_(&w) {
    ++world_->buildDepth_;
}
World::BuildScope::BuildScope() : world_(World::Current()) {
    if (world_) ++world_->buildDepth_;
}
World::BuildScope::~BuildScope() {
    if (!world_) return;
    // The count drops before the flush because Refresh sends no OnCreate while it is above zero.
    if (--world_->buildDepth_ == 0) world_->FlushBuildScope();
}

void World::FlushBuildScope() {
    // Components added while flushing join the same flush.
    for (std::size_t i = 0; i < buildPending_.size(); ++i) {
        // Indexed because callbacks can grow the list. If a callback opens and closes a scope of
        // its own, that scope flushes the list from the start and clears it, and this loop then
        // ends.
        if (Component* c = buildPending_[i].get()) Refresh(c);
    }
    buildPending_.clear();
}

void World::Destroy(Object* object) {
    // A repeated request is dropped, so an object is queued once. Its callbacks wait for
    // FlushPendingDestroys.
    if (!object || object->IsPendingDestroy()) return;
    object->pendingDestroy_ = true;
    pendingObjectDestroys_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->destroyed_ || component->pendingDestroy_) return;
    component->pendingDestroy_ = true;
    pendingComponentDestroys_.emplace_back(component);
}

void World::DestroyTree(Object* o) {
    // OnDisable over the whole tree, then OnDestroy over the whole tree.
    std::vector<Object*> order;
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* cur = stack.back();
        stack.pop_back();
        if (cur->destroyed_) continue;
        order.push_back(cur);
        // Children are pushed in reverse so the first is popped first: A with children B and C
        // gives the order A, B, C.
        for (auto it = cur->children_.rbegin(); it != cur->children_.rend(); ++it) stack.push_back(it->get());
    }
    // The whole tree is flagged before the first callback, so a callback that destroys part of it
    // again returns early and one that creates an object under it gets a root instead.
    for (Object* cur : order) cur->destroyed_ = true;
    for (Object* cur : order) {
        for (auto& c : cur->components_) {
            if (c->destroyed_ || !c->enableSent_) continue;
            c->enableSent_ = false;
            Guard(c.get(), "OnDisable", [&] { c->OnDisable(); });
        }
    }
    for (Object* cur : order) {
        for (std::size_t i = 0; i < cur->components_.size(); ++i) {
            Component* c = cur->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            routines_.StopAll(c);
            // OnDestroy pairs with OnCreate: a component that never woke, say on an object that
            // was never active, goes silently.
            if (c->created_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
            c->MarkDead();
            componentsDirty_ = true;
        }
        cur->MarkDead();
    }
}

void World::DestroyImmediate(Object* object) {
    if (!object || object->destroyed_) return;
    // The callbacks run while the object is still attached, so they can reach its parent and
    // scene.
    DestroyTree(object);
    if (auto owned = Detach(object)) {
        // Out of the tree: nothing may reach its old scene or parent through it any more.
        owned->parent_ = nullptr;
        owned->SetSceneRecursive(nullptr);
        graveyard_.push_back(std::move(owned));
    }
}

void World::DestroyImmediate(Component* c) {
    if (!c || c->destroyed_) return;
    if (c->enableSent_) {
        c->enableSent_ = false;
        Guard(c, "OnDisable", [&] { c->OnDisable(); });
    }
    c->destroyed_ = true;
    routines_.StopAll(c);
    if (c->created_) Guard(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->MarkDead();
    componentsDirty_ = true;
    auto& list = c->object_->components_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == c) {
            // Ownership moves to the graveyard instead of ending here, since the caller may be one
            // of this component's own callbacks.
            componentGraveyard_.push_back(std::move(*it));
            list.erase(it);
            break;
        }
}

// Looks in the one list that should own the object and returns null if it is not there. parent_
// and scene_ still name the old place afterwards; the caller has to update them.
std::unique_ptr<Object> World::Detach(Object* o) {
    auto take = [&](std::vector<std::unique_ptr<Object>>& list) -> std::unique_ptr<Object> {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == o) {
                auto owned = std::move(*it);
                list.erase(it);
                return owned;
            }
        return nullptr;
    };
    if (o->parent_) return take(o->parent_->children_);
    if (o->scene_) return take(o->scene_->roots_);
    return nullptr;
}

void World::DontDestroyOnLoad(Object* object) {
    if (!object || object->destroyed_) return;
    Object* root = object;
    while (root->parent_) root = root->parent_;
    Scene& persistent = scenes_.Persistent();
    // Leaving early keeps the object's place among the persistent roots; going on would move it to
    // the end.
    if (root->scene_ == &persistent) return;
    auto owned = Detach(root);
    if (!owned) return;
    root->SetSceneRecursive(&persistent);
    persistent.roots_.push_back(std::move(owned));
}

// Tries the path as root and descendants in each scene, the active scene first, and only then as a
// scene name. For "Main/Board/Cell" it looks for a root "Main" holding "Board/Cell"; failing that,
// for a scene "Main" with a root "Board" holding "Cell". Where several roots share a name, the
// search moves on until one contains the rest.
Object* World::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    auto slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    auto search = [&](const Scene* s) -> Object* {
        for (const auto& r : s->roots_)
            if (!r->destroyed_ && r->name() == first) {
                if (Object* hit = r->Find(rest)) return hit;
            }
        return nullptr;
    };
    std::vector<const Scene*> order;
    if (const Scene* a = scenes_.Active()) order.push_back(a);
    for (const Scene* s : scenes_.Loaded())
        if (s != scenes_.Active()) order.push_back(s);
    order.push_back(&const_cast<SceneManager&>(scenes_).Persistent());
    for (const Scene* s : order)
        if (Object* hit = search(s)) return hit;
    // "SceneName/Root/..." also works.
    for (const Scene* s : order)
        if (s->name() == first && !rest.empty()) {
            auto slash2 = rest.find('/');
            std::string_view root = rest.substr(0, slash2);
            std::string_view tail =
                slash2 == std::string_view::npos ? std::string_view{} : rest.substr(slash2 + 1);
            for (const auto& r : s->roots_)
                if (!r->destroyed_ && r->name() == root)
                    if (Object* hit = r->Find(tail)) return hit;
        }
    return nullptr;
}

std::size_t World::ObjectCount() const {
    std::size_t n = 0;
    std::vector<const Object*> stack;
    auto addScene = [&](const Scene* s) {
        for (const auto& r : s->roots_) stack.push_back(r.get());
    };
    for (const Scene* s : scenes_.Loaded()) addScene(s);
    addScene(&const_cast<SceneManager&>(scenes_).Persistent());
    while (!stack.empty()) {
        const Object* o = stack.back();
        stack.pop_back();
        // A destroyed object is skipped with its subtree; one that is merely queued still counts.
        if (o->destroyed_) continue;
        ++n;
        for (const auto& ch : o->children_) stack.push_back(ch.get());
    }
    return n;
}

std::size_t World::ComponentCount() const {
    // The list's size would be too high between a destruction and the next compaction.
    return static_cast<std::size_t>(std::count_if(components_.begin(), components_.end(),
                                                  [](Component* c) { return c && !c->destroyed_; }));
}

// --- the frame ---

void World::FlushPendingDestroys() {
    // Destroying may queue more; loop until quiet.
    while (!pendingObjectDestroys_.empty() || !pendingComponentDestroys_.empty()) {
        // The queue is moved out first because callbacks may call Destroy and append to it while
        // the loop runs. Those additions are taken by the next round.
        auto comps = std::move(pendingComponentDestroys_);
        pendingComponentDestroys_.clear();
        for (auto& r : comps)
            if (Component* c = r.get()) DestroyImmediate(c);
        auto objs = std::move(pendingObjectDestroys_);
        pendingObjectDestroys_.clear();
        for (auto& r : objs)
            if (Object* o = r.get()) DestroyImmediate(o);
    }
}

void World::ReleaseDetached() {
    // Freeing may run destructors that destroy more; keep going until both are empty. The lists
    // drop destroyed components first, so no entry outlives its memory.
    while (!graveyard_.empty() || !componentGraveyard_.empty()) {
        CompactComponents();
        auto objs = std::move(graveyard_);
        graveyard_.clear();
        auto comps = std::move(componentGraveyard_);
        componentGraveyard_.clear();
        // Components are freed before objects because they point to their object, which may be in
        // the other list.
        comps.clear();
        objs.clear();
    }
}

// Erasing shifts the indexes, so this must not run inside Step's component loops, which rely on a
// count taken beforehand.
void World::CompactComponents() {
    // Destroyed components stay in the lists (flagged) until here, before their memory is freed.
    if (!componentsDirty_) return;
    auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
    components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
    frameComponents_.erase(std::remove_if(frameComponents_.begin(), frameComponents_.end(), gone),
                           frameComponents_.end());
    componentsDirty_ = false;
}

void World::Step(double realSeconds) {
    input_->BeginFrame();
    Time::BeginFrame(realSeconds);
    // Network answers that arrived since the last frame are seen by this frame's routines.
    net::Http::Pump();
    scenes_.StepOperations();
    input_->Dispatch();

    // First runs, then frame steps, over the components that existed when the frame began.
    std::size_t n = frameComponents_.size();
    // New components are appended beyond n and wait for the next frame: with 5 entries, a sixth
    // added by an OnStart is reached by neither loop. Indexes are used since appending may
    // reallocate. Components created earlier in this step, by scene operations or pointer
    // handlers, are included.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = frameComponents_[i];
        if (c->destroyed_ || !c->created_ || c->started_ || !c->isActiveAndEnabled()) continue;
        // Set even without an OnStart, because the second loop requires it.
        c->started_ = true;
        if (c->hasStart_) Guard(c, "OnStart", [&] { c->OnStart(); });
    }
    // A separate loop, so the OnStart calls of this step are done before the first OnFrame. A
    // component that an OnStart enables too late for the first loop gets both next frame.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = frameComponents_[i];
        if (!c->hasFrame_ || c->destroyed_ || !c->started_ || !c->isActiveAndEnabled()) continue;
        Guard(c, "OnFrame", [&] { c->OnFrame(); });
    }

    routines_.Step();
    tweens_.Step(Time::deltaTime(), Time::unscaledDeltaTime());
    FlushPendingDestroys();
    ReleaseDetached();
    // ReleaseDetached compacts only while something waits to be freed; this catches entries
    // flagged after that.
    CompactComponents();
    for (auto& hook : postStepHooks_) hook();
}

void World::SendAppPause(bool paused) {
    // Copied as references because a handler may destroy other receivers. Disabled components are
    // told too, as long as their object is active and OnCreate has run.
    std::vector<Ref<Component>> comps;
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->created_ && c->object().activeInHierarchy()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get()) Guard(c, "OnAppPause", [&] { c->OnAppPause(paused); });
    // After every handler, so what they stored on the way to the background is durable too.
    if (paused) {
        Prefs::Flush();
        LocalNotificationService::Current()->Flush();
    }
}

void World::SendAppQuit() {
    std::vector<Ref<Component>> comps;
    for (Component* c : components_)
        if (c && !c->destroyed_ && c->created_ && c->object().activeInHierarchy()) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.get()) Guard(c, "OnAppQuit", [&] { c->OnAppQuit(); });
    // What the handlers scheduled on the way out (the preferences are flushed by the host after the
    // world is gone).
    LocalNotificationService::Current()->Flush();
}

}  // namespace engine
