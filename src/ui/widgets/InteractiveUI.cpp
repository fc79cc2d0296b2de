/*
 * Sorts a press into a click or a scroll by how far the pointer moves from the press point.
 * OnPointerDown clears the flags of the last press, OnPointerDrag sets them and feeds the list,
 * OnPointerUp ends the list's drag, and OnClick fires onPress only if isDrag_ stayed false.
 */
#include "ui/widgets/InteractiveUI.h"

#include <cmath>

// Null when no list is set or the component is not a PointerHandler, so callers check the result.
engine::PointerHandler* InteractiveUI::Root() const {
    return dynamic_cast<engine::PointerHandler*>(draggableRoot.get());
}

void InteractiveUI::OnPointerDown(const engine::PointerEvent& e) {
    isDrag_ = false;
    passing_ = false;
    dragging_ = false;
    pressPosition_ = e.position;
    onFingerDown.Invoke();
}

void InteractiveUI::OnPointerDrag(const engine::PointerEvent& e) {
    if (!dragging_) {
        // The first movement begins the drag, for the list as well.
        dragging_ = true;
        if (engine::PointerHandler* root = Root()) root->OnPointerDown(e);
        if (rootOnBeginDrag) rootOnBeginDrag();
    }
    float dx = std::fabs(e.position.x - pressPosition_.x);
    float dy = std::fabs(e.position.y - pressPosition_.y);
    // Once set it stays set, so moving 12 pixels sideways and back is no click. Between 10 and 30
    // pixels sideways the press neither clicks nor scrolls.
    isDrag_ = isDrag_ || !(dx < maxClickThresholdX && dy < maxClickThresholdY);
    if (!passing_ && (dx > maxDragThresholdX || dy > maxDragThresholdY)) {
        passing_ = true;
        onFingerUp.Invoke();
    }
    if (passing_)
        if (engine::PointerHandler* root = Root()) root->OnPointerDrag(e);
}

void InteractiveUI::OnPointerUp(const engine::PointerEvent& e) {
    onFingerUp.Invoke();
    if (dragging_) {
        dragging_ = false;
        if (engine::PointerHandler* root = Root()) root->OnPointerUp(e);
        if (rootOnEndDrag) rootOnEndDrag();
    }
}

void InteractiveUI::OnClick(const engine::PointerEvent&) {
    if (isDrag_) return;
    if (isOneTimeInteractable && used_) return;
    used_ = true;
    onPress.Invoke();
}
