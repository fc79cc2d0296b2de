/*
 * Implements the tree operations of a node: reparenting, sibling order, the effective active flag,
 * path lookup and transforms. Ownership runs downward through unique_ptr lists, held by the parent
 * or, for a root, by its scene; parent_ and scene_ are plain back pointers that have to change
 * together with those lists. World transforms are not cached: a query walks parent_ up to the
 * root, so moving an ancestor needs no update below it. activeInHierarchy_ is cached, so a change
 * is pushed down the subtree before the world hears of it through RefreshTree.
 */
#include "engine/core/Object.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/io/Log.h"

namespace engine {

Object::Object(World* world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() {
    // Children first, then our components, so nothing below outlives what it may point at.
    children_.clear();
    // The explicit clears fix the order: left to themselves, members die in reverse order of
    // declaration, which would take components_ before children_.
    components_.clear();
}

std::string Object::Path() const {
    std::string out = name_;
    // Prepends one ancestor per step: "C", then "B/C", then "A/B/C".
    for (const Object* p = parent_; p; p = p->parent_) out = p->name_ + "/" + out;
    return out;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active || destroyed_) return;
    activeSelf_ = active;
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    bool before = activeInHierarchy_;
    UpdateActiveInHierarchy(parentActive);
    // Under an inactive parent the effective flag stays false whatever activeSelf_ becomes, so the
    // world is not told.
    if (before != activeInHierarchy_) world_->RefreshTree(this);
}

void Object::UpdateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& ch : children_) ch->UpdateActiveInHierarchy(activeInHierarchy_);
}

void Object::SetLayerRecursively(int layer) {
    layer_ = layer;
    for (auto& ch : children_) ch->SetLayerRecursively(layer);
}

// Needs a parent or a scene, so callers return early when both are null. Changes made through the
// result move ownership.
std::vector<std::unique_ptr<Object>>& Object::SiblingList() const {
    if (parent_) return parent_->children_;
    return scene_->roots_;
}

bool Object::IsChildOf(const Object* ancestor) const {
    for (const Object* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (destroyed_ || parent == parent_) return;
    // A cycle would make the walks along parent_ endless and leave the subtree owning itself.
    if (parent && (parent == this || parent->IsChildOf(this))) {
        Log::Error("SetParent: '" + Path() + "' cannot become a child of its own descendant");
        return;
    }
    if (parent && parent->destroyed_) return;
    // Read before the move, because these values are computed through the old parent chain.
    Vec3 worldPos = position();
    Quat worldRot = rotation();
    Vec3 worldScale = lossyScale();

    // From here until one of the push_back calls, self is the only owner of this subtree.
    std::unique_ptr<Object> self = world_->Detach(this);
    if (!self) return;
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(std::move(self));
        if (scene_ != parent->scene_) SetSceneRecursive(parent->scene_);
    } else {
        parent_ = nullptr;
        // A new root stays in the scene it was in; the world picks one only for an object that has
        // none.
        Scene* target = scene_ ? scene_ : world_->SceneForNewRoots();
        if (scene_ != target) SetSceneRecursive(target);
        target->roots_.push_back(std::move(self));
    }
    // Runs after parent_ has changed, since the setters convert through the new parent.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
        // World scale 6 under a parent scale of 2 gives local 3. For a parent scale near zero the
        // world value is stored undivided.
        auto safe = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        localScale_ = {safe(worldScale.x, ps.x), safe(worldScale.y, ps.y), safe(worldScale.z, ps.z)};
    }
    bool before = activeInHierarchy_;
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    if (before != activeInHierarchy_) world_->RefreshTree(this);
}

void Object::SetSceneRecursive(Scene* scene) {
    scene_ = scene;
    for (auto& ch : children_) ch->SetSceneRecursive(scene);
}

Object* Object::Child(int index) const {
    if (index < 0 || index >= ChildCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

// Returns a copy of the list, so a caller can reparent or reorder children while iterating over
// it.
std::vector<Object*> Object::Children() const {
    std::vector<Object*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

int Object::GetSiblingIndex() const {
    if (!parent_ && !scene_) return 0;
    const auto& list = SiblingList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Object::SetSiblingIndex(int index) {
    if (!parent_ && !scene_) return;
    auto& list = SiblingList();
    int from = GetSiblingIndex();
    int last = static_cast<int>(list.size()) - 1;
    // Out-of-range requests go to the nearest end: -1 becomes 0.
    int to = std::clamp(index, 0, last);
    if (from == to) return;
    // Taken out of its slot first, because erasing a slot that still owned the object would delete
    // it.
    auto self = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // The index counts positions after the removal: moving A to 2 in A, B, C, D leaves B, C, D and
    // then gives B, C, A, D.
    list.insert(list.begin() + to, std::move(self));
}

void Object::SetAsLastSibling() {
    if (!parent_ && !scene_) return;
    SetSiblingIndex(static_cast<int>(SiblingList().size()) - 1);
}

// Descends one name per step and takes the first live match without backtracking: if two siblings
// are called "Panel" and only the second has a "Button", "Panel/Button" gives null. An empty path
// returns this object, and inactive children are found too.
Object* Object::Find(std::string_view path) const {
    const Object* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Object* next = nullptr;
        for (const auto& ch : cur->children_)
            if (!ch->destroyed_ && ch->name_ == part) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Object*>(cur);
}

Mat4 Object::LocalToWorld() const {
    Mat4 m = LocalMatrix();
    for (const Object* p = parent_; p; p = p->parent_) m = p->LocalMatrix() * m;
    return m;
}

Vec3 Object::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Object::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quat Object::rotation() const {
    Quat q = localRotation_;
    for (const Object* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Object::SetRotation(Quat world) {
    // World rotation is parent times local, so local is the parent's inverse times world.
    localRotation_ = parent_ ? (parent_->rotation().Inverse() * world).Normalized() : world;
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate below a rotated
// parent with uneven scale.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* p = parent_; p; p = p->parent_) s = s.Scaled(p->localScale_);
    return s;
}

void Object::Rotate(Vec3 eulerDegrees) {
    // Normalized so that rounding does not build up over many small turns.
    localRotation_ = (localRotation_ * Quat::Euler(eulerDegrees)).Normalized();
}

void Object::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->object_ = this;
    if (destroyed_) {
        // Adding to a dead object: the component never wakes and goes with the object.
        raw->destroyed_ = true;
        components_.push_back(std::move(c));
        return;
    }
    // Stored before registration, so the world is never handed a component that no object owns.
    components_.push_back(std::move(c));
    world_->RegisterComponent(raw);
}

}  // namespace engine
