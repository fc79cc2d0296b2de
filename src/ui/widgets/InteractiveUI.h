// An element inside a scroll list that can be pressed without stealing the list's scrolling: a
// press that stays within a few pixels is a click; once the finger travels far enough the drag is
// handed to the list (draggableRoot) and the element lets go.
//
// The list receives the drag as pointer events: its OnPointerDown at the drag's beginning, then
// OnPointerDrag, then OnPointerUp at the end.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Listeners.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/input/Pointer.h"

class InteractiveUI : public engine::Component, public engine::PointerHandler {
  public:
    bool isOneTimeInteractable = false;
    engine::Listeners<> onPress;
    engine::Listeners<> onFingerDown;
    engine::Listeners<> onFingerUp;
    // Screen pixels from the press point.
    float maxClickThresholdX = 10, maxClickThresholdY = 10;
    float maxDragThresholdX = 30, maxDragThresholdY = 50;
    engine::Ref<engine::Component> draggableRoot;  // a component that is also a PointerHandler
    std::function<void()> rootOnBeginDrag;
    std::function<void()> rootOnEndDrag;

    bool IsDrag() const { return isDrag_; }
    bool IsPassingToRoot() const { return passing_; }
    bool WasUsed() const { return used_; }

    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnClick(const engine::PointerEvent& e) override;

  private:
    engine::PointerHandler* Root() const;
    engine::Vec2 pressPosition_;
    bool isDrag_ = false;
    bool passing_ = false;
    bool dragging_ = false;
    bool used_ = false;
};
