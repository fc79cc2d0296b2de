// A node of the scene tree: name, active flag, layer, parent, ordered children, a local transform
// and components. Objects are created through the World and owned by their parent (or their scene
// when they are roots).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

class Scene;
class World;

// Nodes live on the heap behind unique_ptr, so reparenting and reordering move only the owning
// pointer and an object's address stays the same for its whole life.
class Object : public Lifetime {
  public:
    static constexpr int kIgnoreRaycastLayer = 2;  // layer 2 is skipped by pointer hit tests

    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    // Siblings may share a name. A name containing '/' cannot be matched by Find, which splits its
    // path there.
    void SetName(std::string name) { name_ = std::move(name); }
    // "Root/Child/Grandchild" from the scene root.
    std::string Path() const;

    World& world() const { return *world_; }
    Scene* scene() const { return scene_; }

    // --- activity ---
    bool activeSelf() const { return activeSelf_; }
    // The object's own flag combined with those of its ancestors, kept up to date by SetActive and
    // SetParent.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }
    // Stays true after destruction as well, so one check covers both going and gone.
    bool IsPendingDestroy() const { return pendingDestroy_ || destroyed_; }

    int layer() const { return layer_; }
    // Affects this object only; children keep their layers, and SetParent does not pass one on
    // either.
    void SetLayer(int layer) { layer_ = layer; }
    void SetLayerRecursively(int layer);

    // --- hierarchy ---
    Object* parent() const { return parent_; }
    // Moves this object under `parent` (null: to the root of its scene). With worldPositionStays the
    // world position, rotation and scale are kept.
    void SetParent(Object* parent, bool worldPositionStays = false);
    // Counts every entry in the list, without the destroyed_ check that Find and the component
    // searches make.
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Object* Child(int index) const;
    std::vector<Object*> Children() const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    // Finds a descendant by name path ("Panel/Button"); null when absent.
    Object* Find(std::string_view path) const;
    bool IsChildOf(const Object* ancestor) const;

    // --- transform (local values are relative to the parent) ---
    Vec3 localPosition() const { return localPosition_; }
    // A plain store: world values of this object and its descendants follow on their next query.
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    // Only the quaternion is kept, so localEulerAngles may read back different angles for the same
    // rotation.
    void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    void SetLocalScale(float s) { localScale_ = {s, s, s}; }

    Mat4 LocalMatrix() const { return Mat4::TRS(localPosition_, localRotation_, localScale_); }
    Mat4 LocalToWorld() const;
    // Walks to the root and inverts on every call; keep the matrix when converting many points.
    Mat4 WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    Vec3 lossyScale() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().TransformPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().TransformPoint(world); }
    void Rotate(Vec3 eulerDegrees);  // local, about the object's own axes

    // --- components ---
    template <typename T, typename... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "Add<T> needs a Component");
        // The constructor of T runs before AttachComponent sets object_, so it cannot look up
        // other components or reach its object.
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        // &T::OnFrame names Component's own function unless some class from Component down to T
        // declares it.
        raw->hasFrame_ = !std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
        // The comparison is settled at compile time, so the flag is known without calling the
        // virtual function.
        raw->hasStart_ = !std::is_same_v<decltype(&T::OnStart), void (Component::*)()>;
        raw->kinds_ = T::kKinds;
        // Comes last so that the flags and kinds_ are already filled in when the world registers
        // the component.
        AttachComponent(std::move(owned));
        // The object keeps ownership. On a destroyed object the pointer is still returned, but the
        // component is marked destroyed and Get skips it.
        return raw;
    }
    template <typename T>
    T* Get() const {
        // MayBe filters first and dynamic_cast has the final word, so T may also be a base class.
        // With several matches the first in list order wins.
        for (const auto& c : components_)
            if (c->template MayBe<T>() && !c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (c->template MayBe<T>() && !c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object first, then descendants depth-first in sibling order.
    template <typename T>
    T* GetInChildren(bool includeInactive = false) const {
        // Stopping here loses no active object, because everything below an inactive object is
        // inactive too.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = Get<T>()) return t;
        for (const auto& ch : children_)
            if (!ch->destroyed_)
                if (T* t = ch->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        // A single vector is passed down the recursion, which gives the same order as
        // GetInChildren: self first, then each child's subtree.
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetInParent() const {
        // Starts with this object itself and looks at neither the active nor the destroyed flag of
        // the objects it passes.
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->Get<T>()) return t;
        return nullptr;
    }
    // The live list, including components marked destroyed; adding a component while iterating
    // over it can invalidate the iteration.
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;
    friend class Scene;
    friend class Component;
    Object(World* world, std::string name);

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        // An object's matches go in before those of its children, in component order.
        for (T* t : GetAll<T>()) out.push_back(t);
        for (const auto& ch : children_)
            if (!ch->destroyed_) ch->CollectInChildren<T>(out, includeInactive);
    }
    // The part of Add that does not depend on T. It is kept out of the header because it calls
    // into World, which is only declared here.
    void AttachComponent(std::unique_ptr<Component> c);
    void UpdateActiveInHierarchy(bool parentActive);
    // Keeps scene_ the same throughout a subtree when its top moves to another scene.
    void SetSceneRecursive(Scene* scene);
    std::vector<std::unique_ptr<Object>>& SiblingList() const;

    World* world_;
    // Null while the object has not been placed in a scene; the sibling methods then do nothing
    // unless there is a parent.
    Scene* scene_ = nullptr;
    std::string name_;
    // Does not own. Null for a root, whose owning pointer sits in the scene's list instead.
    Object* parent_ = nullptr;
    // The order of this vector is the sibling order.
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    int layer_ = 0;
    bool activeSelf_ = true;
    // Equals activeSelf_ combined with the parent's activeInHierarchy_; for a root, activeSelf_
    // alone. Code that changes either input has to call UpdateActiveInHierarchy.
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    // Once set, SetActive and SetParent do nothing, and newly attached components are marked
    // destroyed at once.
    bool destroyed_ = false;
};

template <typename T>
T* Component::Get() const {
    // Defined down here because the call needs the complete Object class.
    return object_->Get<T>();
}
template <typename T>
T* Component::GetInChildren(bool includeInactive) const {
    return object_->GetInChildren<T>(includeInactive);
}

}  // namespace engine
