/*
 * Queues scene loads and unloads and carries them out step by step. Each StepOperations call
 * advances only the front operation: a load builds its scene in one call and reports done in the
 * next, while an unload finishes in a single call. Unloading destroys the root objects through the
 * World before the Scene itself is deleted. The persistent scene is held outside scenes_, so
 * loads, unloads and name lookups pass it by; only DestroyAll empties it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

std::vector<Object*> Scene::Roots() const {
    std::vector<Object*> out;
    // Leaves out roots already marked destroyed, so the result can be shorter than RootCount.
    for (const auto& r : roots_)
        if (!r->IsDestroyed()) out.push_back(r.get());
    return out;
}

void SceneManager::Register(const std::string& name, SceneBuilder builder) {
    // Registering a name again replaces its builder. Build looks the name up when it runs, so a
    // load may be requested before its builder is registered.
    builders_[name] = std::move(builder);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    // The name is not checked here; an unknown one shows up later as failed on the returned
    // operation.
    ops_.push_back(Op{op, mode, false});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName = name;
    ops_.push_back(Op{op, LoadSceneMode::Additive, true});
    return op;
}

bool SceneManager::SetActive(Scene* scene) {
    // A scene still being built has loaded_ false and is refused as well.
    if (!scene || !scene->loaded_ || scene->persistent_) return false;
    active_ = scene;
    return true;
}

Scene* SceneManager::GetByName(const std::string& name) const {
    // The same name can be loaded more than once additively; the oldest loaded one is returned.
    for (const auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    return nullptr;
}

std::vector<Scene*> SceneManager::Loaded() const {
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

Scene& SceneManager::Persistent() {
    if (!persistent_) {
        // Uses new because the constructor is private, out of reach of make_unique.
        persistent_.reset(new Scene("DontDestroyOnLoad", true));
        persistent_->loaded_ = true;
    }
    return *persistent_;
}

Scene* SceneManager::CreateEmpty(const std::string& name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(name, false)));
    Scene* s = scenes_.back().get();
    s->loaded_ = true;
    if (!active_) active_ = s;
    return s;
}

void SceneManager::Unload(Scene* scene) {
    if (!scene) return;
    // Cleared first, so GetByName and Loaded no longer report the scene while its roots are being
    // destroyed.
    scene->loaded_ = false;
    // Destroy roots one by one; a destroyed root leaves the list as it goes.
    while (!scene->roots_.empty()) {
        Object* root = scene->roots_.front().get();
        world_.DestroyImmediate(root);
    }
    if (active_ == scene) active_ = nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& p) { return p.get() == scene; });
    // Deletes the Scene, so pointers to it dangle from here on.
    if (it != scenes_.end()) scenes_.erase(it);
    // Falls back to the scene at the end of the list, the one added last.
    if (!active_ && !scenes_.empty()) active_ = scenes_.back().get();
}

void SceneManager::Build(Op& op) {
    auto it = builders_.find(op.op->sceneName);
    if (it == builders_.end()) {
        Log::Error("scene '" + op.op->sceneName + "' is not registered");
        op.op->failed = true;
        op.op->isDone = true;
        op.op->progress = 1;
        return;
    }
    if (op.mode == LoadSceneMode::Single) {
        // Works on a copy because Unload erases from scenes_, which would break a loop running
        // over it.
        std::vector<Scene*> old;
        for (const auto& s : scenes_) old.push_back(s.get());
        for (Scene* s : old) Unload(s);
    }
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(op.op->sceneName, false)));
    Scene* scene = scenes_.back().get();
    op.scene = scene;
    Scene* previousBuilding = world_.buildingScene_;
    world_.buildingScene_ = scene;
    {
        World::BuildScope scope(world_);
        it->second(world_, *scene);
        // Restored inside the braces, so the previous value is back before the destructor of scope
        // runs.
        world_.buildingScene_ = previousBuilding;
    }
    // Set only after the builder returns, so GetByName cannot find a half-built scene.
    scene->loaded_ = true;
    if (op.mode == LoadSceneMode::Single || !active_) active_ = scene;
}

void SceneManager::StepOperations() {
    // One operation at a time, in request order, one stage per frame.
    if (ops_.empty()) return;
    Op& op = ops_.front();
    if (op.unload) {
        Scene* s = GetByName(op.op->sceneName);
        if (!s) {
            Log::Warning("unload of scene '" + op.op->sceneName + "' which is not loaded");
            op.op->failed = true;
        } else {
            Unload(s);
        }
        op.op->progress = 1;
        op.op->isDone = true;
        ops_.erase(ops_.begin());
        return;
    }
    if (op.stage == 0) {
        op.op->progress = 0.9f;
        op.stage = 1;
        auto keep = op.op;  // Build may queue further operations
        // A builder that queues a load can make ops_ reallocate, leaving op dangling. The copy
        // survives that and shares the AsyncOperation, so results still reach the caller.
        Op copy = op;
        Build(copy);
        if (keep->failed) {
            ops_.erase(ops_.begin());
            return;
        }
        // Fetched again rather than through op. New requests are appended, so this load is still
        // at the front.
        ops_.front().scene = copy.scene;
        return;
    }
    // Reached on a load's second step: two queued loads that succeed take four calls in all.
    op.op->progress = 1;
    op.op->isDone = true;
    ops_.erase(ops_.begin());
}

void SceneManager::DestroyAll() {
    // Requests still waiting are dropped, and their isDone stays false.
    ops_.clear();
    std::vector<Scene*> all;
    for (const auto& s : scenes_) all.push_back(s.get());
    for (Scene* s : all) Unload(s);
    if (persistent_) {
        while (!persistent_->roots_.empty()) world_.DestroyImmediate(persistent_->roots_.front().get());
    }
    active_ = nullptr;
}

}  // namespace engine
