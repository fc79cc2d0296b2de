/*
 * Turns queued pointer, key and wheel input into per-frame state and sends pointer callbacks to
 * objects. The feeding methods only record; BeginFrame applies at most one press, release or
 * cancel per pointer and sets its phase; Dispatch then raycasts the touching pointers and calls
 * the handlers. BeginFrame has to come first in a frame, because Dispatch works from the phases
 * and touches it leaves. The static queries read the instance in current_ and give neutral answers
 * when there is none.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// The nearest object, from `hit` upwards, that has a pointer handler.
Object* HandlerObject(Object* hit) {
    // Lets a parent handle hits on its children. Objects whose handlers are all inactive or
    // disabled are passed over.
    for (Object* o = hit; o; o = o->parent()) {
        for (const auto& c : o->Components())
            if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return o;
    }
    return nullptr;
}

template <typename Fn>
void SendTo(Object* target, Fn&& fn) {
    if (!target || target->IsPendingDestroy()) return;
    // Copy first: a handler may add or remove components.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->Components())
        if (dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& r : handlers) {
        Component* c = r.get();
        // Checked right before each call, since an earlier handler may have destroyed or disabled
        // this one.
        if (!c || !c->isActiveAndEnabled()) continue;
        fn(*dynamic_cast<PointerHandler*>(c));
    }
}

}  // namespace

Input::Input(World& world) : world_(world) {
    current_ = this;
}

Input::~Input() {
    // A later instance may have replaced this one and then stays current.
    if (current_ == this) current_ = nullptr;
}

Input::Pointer& Input::Get(int id) {
    for (auto& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
}

void Input::PointerDown(int pointerId, Vec2 position) {
    Pointer& p = Get(pointerId);
    p.position = position;
    p.queuedDown = true;
    // A new press overrides a cancel that has not been applied yet.
    p.queuedCancel = false;
}

void Input::PointerMove(int pointerId, Vec2 position) {
    Get(pointerId).position = position;
}

void Input::PointerUp(int pointerId, Vec2 position) {
    Pointer& p = Get(pointerId);
    p.position = position;
    // A release without a press is ignored. The queued press counts too, as BeginFrame may not
    // have applied it yet.
    if (p.down || p.queuedDown) p.queuedUp = true;
}

void Input::PointerCancel(int pointerId) {
    Pointer& p = Get(pointerId);
    if (p.down || p.queuedDown) p.queuedCancel = true;
}

void Input::KeyDown(Key key) {
    queuedKeys_.push_back(key);
}

void Input::MouseWheel(Vec2 position, float notches) {
    queuedWheel_ += notches;
    wheelPosition_ = position;
}

float Input::mouseScrollDelta() {
    return current_ ? current_->wheelThisFrame_ : 0.0f;
}

Vec2 Input::mouseScrollPosition() {
    return current_ ? current_->wheelPosition_ : Vec2{};
}

bool Input::GetKeyDown(Key key) {
    if (!current_) return false;
    for (Key k : current_->keysThisFrame_)
        if (k == key) return true;
    return false;
}

void Input::AddRaycaster(std::unique_ptr<Raycaster> raycaster) {
    raycasters_.push_back(std::move(raycaster));
}

bool Input::Raycast(Vec2 screenPosition, RaycastHit& hit) const {
    // The first raycaster that reports an object wins, whatever the distance, so the order of
    // adding them is their priority.
    for (const auto& r : raycasters_) {
        RaycastHit h;
        if (r->Raycast(screenPosition, h) && h.object) {
            hit = h;
            return true;
        }
    }
    return false;
}

void Input::BeginFrame() {
    touches_.clear();
    // Input that arrives after this point waits for the next frame.
    keysThisFrame_ = std::move(queuedKeys_);
    queuedKeys_.clear();
    wheelThisFrame_ = queuedWheel_;
    queuedWheel_ = 0;
    for (auto& p : pointers_) {
        p.pressedThisFrame = false;
        p.releasedThisFrame = false;
        p.canceled = false;
        p.touching = false;
        Vec2 delta = p.position - p.lastFramePosition;
        // One transition per frame keeps short gestures visible. If a held pointer is released and
        // pressed again between two frames, this frame reports Ended, and the press stays queued
        // for Began in the next.
        if (p.queuedDown && !p.down) {
            // A press and a release inside one frame: the press now, the release next frame.
            p.queuedDown = false;
            p.down = true;
            p.pressedThisFrame = true;
            p.pressPosition = p.position;
            p.phase = TouchPhase::Began;
            // The way to the point of contact is not a drag.
            delta = {};
        } else if (p.queuedCancel && p.down) {
            p.queuedCancel = false;
            // The cancel also drops a waiting release, so the gesture ends once and without a
            // click.
            p.queuedUp = false;
            p.down = false;
            p.canceled = true;
            p.phase = TouchPhase::Canceled;
        } else if (p.queuedUp && p.down) {
            p.queuedUp = false;
            p.down = false;
            p.releasedThisFrame = true;
            p.phase = TouchPhase::Ended;
        } else if (p.down) {
            p.phase = (delta.x != 0 || delta.y != 0) ? TouchPhase::Moved : TouchPhase::Stationary;
        } else {
            p.queuedDown = false;
            // A pointer that is not down is followed but makes no touch and is not dispatched.
            p.lastFramePosition = p.position;
            continue;
        }
        p.touching = true;
        touches_.push_back(Touch{p.id, p.position, delta, p.phase});
        p.lastFramePosition = p.position;
    }
    // GetTouch indexes follow the finger id, not the order in which pointers first appeared.
    std::sort(touches_.begin(), touches_.end(),
              [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
}

void Input::Dispatch() {
    for (std::size_t i = 0; i < pointers_.size(); ++i) {
        if (!pointers_[i].touching) continue;
        Pointer p = pointers_[i];  // handlers may feed input; work on a copy, write back
        DispatchPointer(p);
        // Found again by id because a handler may have changed the list, even emptied it through
        // Reset. Only the fields that dispatching owns are copied, so input queued by a handler is
        // kept.
        for (auto& q : pointers_)
            if (q.id == p.id) {
                q.pressed = p.pressed;
                q.hovered = p.hovered;
                q.pressedHit = p.pressedHit;
                q.overUI = p.overUI;
            }
    }
}

void Input::DispatchPointer(Pointer& p) {
    RaycastHit hit;
    bool any = Raycast(p.position, hit);
    Object* raw = any ? hit.object : nullptr;
    Object* under = HandlerObject(raw);
    p.overUI = any && hit.ui;

    PointerEvent ev;
    ev.pointerId = p.id;
    ev.position = p.position;
    ev.delta = p.position - p.lastFramePosition;
    // BeginFrame has already moved lastFramePosition up to the position, so the frame's movement
    // has to come from the touch.
    for (const auto& t : touches_)
        if (t.fingerId == p.id) ev.delta = t.deltaPosition;
    ev.pressPosition = p.pressPosition;
    ev.worldPoint = hit.point;
    ev.overUI = p.overUI;

    auto fill = [&] {
        ev.pressed = p.pressed.get();
        ev.hovered = p.hovered.get();
    };

    bool ending = p.phase == TouchPhase::Ended || p.phase == TouchPhase::Canceled;

    if (p.phase == TouchPhase::Began) {
        // Stays the target for drag and release until the gesture ends, wherever the pointer goes.
        p.pressed = under;
        p.pressedHit = raw;
        // A press on UI selects the handler object, or the hit object itself if there is none; a
        // press elsewhere clears the selection.
        if (p.overUI)
            selected_ = under ? under : raw;
        else
            selected_ = nullptr;
        if (under != p.hovered.get()) {
            Object* old = p.hovered.get();
            p.hovered = under;
            fill();
            SendTo(old, [&](PointerHandler& h) { h.OnPointerExit(ev); });
            SendTo(under, [&](PointerHandler& h) { h.OnPointerEnter(ev); });
        }
        fill();
        SendTo(under, [&](PointerHandler& h) { h.OnPointerDown(ev); });
        return;
    }

    // Enter and exit follow the pointer, also while dragging.
    if (!ending && under != p.hovered.get()) {
        Object* old = p.hovered.get();
        p.hovered = under;
        fill();
        SendTo(old, [&](PointerHandler& h) { h.OnPointerExit(ev); });
        SendTo(under, [&](PointerHandler& h) { h.OnPointerEnter(ev); });
    }

    // The pressed object keeps receiving drags after the pointer has left it. A stationary pointer
    // sends none.
    if (p.phase == TouchPhase::Moved) {
        fill();
        SendTo(p.pressed.get(), [&](PointerHandler& h) { h.OnPointerDrag(ev); });
        return;
    }

    if (ending) {
        Object* pressed = p.pressed.get();
        ev.hovered = under;
        ev.pressed = pressed;
        SendTo(pressed, [&](PointerHandler& h) { h.OnPointerUp(ev); });
        // A click needs the same handler object under press and release; different children of it
        // still count. A cancel sends OnPointerUp but no click, and so does an object that
        // OnPointerUp queued for destruction.
        if (p.phase == TouchPhase::Ended && pressed && pressed == under && !pressed->IsPendingDestroy())
            SendTo(pressed, [&](PointerHandler& h) { h.OnClick(ev); });
        // A finger that lifts leaves whatever it was over.
        Object* hovered = p.hovered.get();
        p.hovered = nullptr;
        ev.hovered = nullptr;
        SendTo(hovered, [&](PointerHandler& h) { h.OnPointerExit(ev); });
        p.pressed = nullptr;
        p.pressedHit = nullptr;
    }
}

void Input::Reset() {
    // Gestures in progress are dropped without OnPointerUp or OnPointerExit.
    pointers_.clear();
    queuedKeys_.clear();
    keysThisFrame_.clear();
    touches_.clear();
    selected_ = nullptr;
}

int Input::touchCount() {
    return current_ ? static_cast<int>(current_->touches_.size()) : 0;
}

Touch Input::GetTouch(int index) {
    if (!current_ || index < 0 || index >= touchCount()) return Touch{};
    return current_->touches_[static_cast<std::size_t>(index)];
}

bool Input::GetMouseButton(int button) {
    if (!current_) return false;
    // Buttons and pointers share ids: button 0 is pointer 0, the one mousePosition reports.
    for (const auto& p : current_->pointers_)
        if (p.id == button) return p.down;
    return false;
}

bool Input::GetMouseButtonDown(int button) {
    if (!current_) return false;
    for (const auto& p : current_->pointers_)
        if (p.id == button) return p.pressedThisFrame;
    return false;
}

bool Input::GetMouseButtonUp(int button) {
    if (!current_) return false;
    // Stays false for a canceled press, which sets only the canceled flag.
    for (const auto& p : current_->pointers_)
        if (p.id == button) return p.releasedThisFrame;
    return false;
}

Vec2 Input::mousePosition() {
    if (!current_) return {};
    for (const auto& p : current_->pointers_)
        if (p.id == 0) return p.position;
    return {};
}

Object* Input::selectedObject() {
    return current_ ? current_->selected_.get() : nullptr;
}

bool Input::IsPointerOverUI(int pointerId) {
    if (!current_) return false;
    for (const auto& p : current_->pointers_)
        if (p.id == pointerId) {
            RaycastHit hit;
            // Casts anew at the current position, since the stored overUI is updated only while
            // the pointer is touching.
            return current_->Raycast(p.position, hit) && hit.ui;
        }
    return false;
}

}  // namespace engine
