// Scenes: named builders that fill a scene with objects, loaded whole (replacing every other scene
// except the persistent one) or added beside the others, as operations that finish over frames.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Object;
class World;

class Scene {
  public:
    const std::string& name() const { return name_; }
    bool isLoaded() const { return loaded_; }
    bool isPersistent() const { return persistent_; }
    std::vector<Object*> Roots() const;
    int RootCount() const { return static_cast<int>(roots_.size()); }

  private:
    friend class World;
    friend class Object;
    friend class SceneManager;
    Scene(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
    std::string name_;
    bool persistent_ = false;
    bool loaded_ = false;
    std::vector<std::unique_ptr<Object>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of a load or an unload. Shared so that a routine may hold it while the world runs it.
struct AsyncOperation {
    std::string sceneName;
    float progress = 0;  // 0 .. 1
    bool isDone = false;
    bool failed = false;  // the scene name has no builder
};

using SceneBuilder = std::function<void(World& world, Scene& scene)>;

class SceneManager {
  public:
    explicit SceneManager(World& world) : world_(world) {}

    void Register(const std::string& name, SceneBuilder builder);
    bool IsRegistered(const std::string& name) const { return builders_.count(name) > 0; }

    // Loads over the next frames: the scene is built in the frame after the request and the
    // operation is done one frame later. A Single load unloads every other non-persistent scene
    // (immediately before the new one is built) and makes the new scene the active one.
    std::shared_ptr<AsyncOperation> LoadAsync(const std::string& name, LoadSceneMode mode);
    // Same as a single load; the change happens at the start of the next frame.
    std::shared_ptr<AsyncOperation> Load(const std::string& name) {
        return LoadAsync(name, LoadSceneMode::Single);
    }
    std::shared_ptr<AsyncOperation> UnloadAsync(const std::string& name);

    Scene* Active() const { return active_; }
    bool SetActive(Scene* scene);
    Scene* GetByName(const std::string& name) const;  // loaded scenes only (not the persistent one)
    std::vector<Scene*> Loaded() const;               // in load order, persistent scene excluded
    Scene& Persistent();
    bool AnyOperationRunning() const { return !ops_.empty(); }

    // World internals.
    void StepOperations();
    Scene* CreateEmpty(const std::string& name);  // a loaded scene with no builder (tests, tools)
    void DestroyAll();

  private:
    struct Op {
        std::shared_ptr<AsyncOperation> op;
        LoadSceneMode mode;
        bool unload;
        int stage = 0;
        Scene* scene = nullptr;
    };
    void Build(Op& op);
    void Unload(Scene* scene);

    World& world_;
    std::map<std::string, SceneBuilder> builders_;
    std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, in load order
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    std::vector<Op> ops_;
};

}  // namespace engine
