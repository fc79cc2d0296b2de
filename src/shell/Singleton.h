// Base of scene components that exist once (LevelControl, ...). One static slot per type: the first
// component takes it, a later one destroys its own object, and the slot empties when its holder is
// destroyed. Derived classes that override OnCreate/OnDestroy call these first and stop when
// IsDuplicate() is true.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/World.h"

template <typename T>
class Singleton : public engine::Component {
  public:
    // The holder; when empty, the first live T in the loaded scenes is looked up and kept.
    static T* Instance() {
        if (!mInstance) {
            if (engine::World* w = engine::World::Current()) mInstance = w->FindObjectOfType<T>();
        }
        return mInstance;
    }
    static void SetInstance(T* value) { mInstance = value; }
    static bool HasInstance() { return mInstance != nullptr; }

    void OnCreate() override {
        if (mInstance && mInstance != static_cast<T*>(this)) {
            duplicate_ = true;
            world().Destroy(&object());
            return;
        }
        mInstance = static_cast<T*>(this);
    }
    void OnDestroy() override { Destroy(); }
    // Empties the slot when it holds this component.
    void Destroy() {
        if (mInstance == static_cast<T*>(this)) mInstance = nullptr;
    }
    bool IsDuplicate() const { return duplicate_; }

  private:
    static inline T* mInstance = nullptr;
    bool duplicate_ = false;
};

// A Singleton that lives for the whole run: the first one moves to the persistent scene.
template <typename T>
class PersistentSingleton : public Singleton<T> {
  public:
    void OnCreate() override {
        Singleton<T>::OnCreate();
        if (!this->IsDuplicate()) this->world().DontDestroyOnLoad(&this->object());
    }
};
