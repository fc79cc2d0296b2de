// The one way a game service exists once. Every service derives from one of the two templates:
//
//   class StageControl : public Singleton<StageControl> { ... };          // lives with its scene
//   class DataControl : public PersistentSingleton<DataControl> { ... };  // survives scene changes
//   class CustomAdsController : public PersistentSingleton<CustomAdsController, PliqAdManager> {};
//
// - Lookup: `T::Instance()` is the live holder, or null (before the first T wakes, after it is
//   destroyed). Nothing searches the scene: a T that has not run OnCreate is not the holder yet.
// - Duplicates: a later T, woken while a holder lives, destroys its own object (at the end of the
//   frame) and never takes the slot; `IsDuplicate()` tells it so. A holder whose GivesWay() is true
//   (a stand-in made before the real service existed) is destroyed instead.
// - Lifetime: a Singleton goes with its scene; a PersistentSingleton moves its object to the
//   persistent scene when it becomes the holder.
// - Reset: the slot empties in OnDestroy, and a World destroys every object when it goes, so each
//   test's fresh World starts with no holder of any service.
//
// A service that overrides OnCreate/OnDestroy calls its base first and, in OnCreate, stops when
// IsDuplicate() is true. `Base` is the component class the service extends (engine::Component
// unless it builds on another component); the templates leave Base's own OnCreate/OnDestroy to the
// service, which calls them where it needs them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

template <typename T, typename Base = engine::Component>
class Singleton : public Base {
  public:
    static T* Instance() { return holder_; }

    void OnCreate() override {
        if (holder_ && holder_ != static_cast<T*>(this)) {
            if (!static_cast<const Singleton*>(holder_)->GivesWay()) {
                duplicate_ = true;
                this->world().Destroy(&this->object());
                return;
            }
            // A stand-in leaves the slot to the real service.
            T* standIn = holder_;
            holder_ = nullptr;
            this->world().Destroy(&standIn->object());
        }
        holder_ = static_cast<T*>(this);
    }
    void OnDestroy() override {
        if (holder_ == static_cast<T*>(this)) holder_ = nullptr;
    }
    bool IsDuplicate() const { return duplicate_; }

  protected:
    // A holder that answers true is a stand-in: a later T takes the slot and the stand-in's object
    // is destroyed, instead of the other way round.
    virtual bool GivesWay() const { return false; }

  private:
    static inline T* holder_ = nullptr;
    bool duplicate_ = false;
};

// A Singleton that lives for the whole run: the holder's object moves to the persistent scene.
template <typename T, typename Base = engine::Component>
class PersistentSingleton : public Singleton<T, Base> {
  public:
    void OnCreate() override {
        Singleton<T, Base>::OnCreate();
        if (!this->IsDuplicate()) this->world().DontDestroyOnLoad(&this->object());
    }
};
