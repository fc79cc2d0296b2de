// Pointer input: the platform feeds raw presses, moves and releases; once per frame they become
// touches with phases and are dispatched to the objects under them (UI first, then colliders).
// The mouse is touch 0.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/Pointer.h"

namespace engine {

class World;

// The drawable area in pixels, set by the platform (and by the headless driver).
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static float dpiScale() { return dpiScale_; }
    static void SetSize(int w, int h) {
        width_ = w > 0 ? w : 1;
        height_ = h > 0 ? h : 1;
    }
    static void SetDpiScale(float s) { dpiScale_ = s > 0 ? s : 1; }

  private:
    static inline int width_ = 540;
    static inline int height_ = 960;
    static inline float dpiScale_ = 1;
};

// Keys the game reacts to (the phone's back button arrives as Escape; Console, the key left of 1,
// opens the testers' log console in --dev runs).
enum class Key { Escape = 0, Enter = 1, Space = 2, Console = 3 };

class Input {
  public:
    explicit Input(World& world);
    ~Input();

    // --- what the game reads (static, as the game's code expects) ---
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButtonUp(int button);    // released this frame
    static Vec2 mousePosition();
    // The UI object last pressed (cleared by a press outside the UI).
    static Object* selectedObject();
    static bool IsPointerOverUI(int pointerId = 0);

    // --- fed by the platform, any time during a frame ---
    void PointerDown(int pointerId, Vec2 position);
    void PointerMove(int pointerId, Vec2 position);
    void PointerUp(int pointerId, Vec2 position);
    void PointerCancel(int pointerId);
    void KeyDown(Key key);
    // The key was pressed since the previous frame.
    static bool GetKeyDown(Key key);
    // The mouse wheel turned over a screen point: notches, positive away from the user.
    void MouseWheel(Vec2 position, float notches);
    // Wheel notches since the previous frame, and where the pointer was.
    static float mouseScrollDelta();
    static Vec2 mouseScrollPosition();

    void AddRaycaster(std::unique_ptr<Raycaster> raycaster);
    // Raycasts a screen point through the raycasters (UI first); false when nothing is there.
    bool Raycast(Vec2 screenPosition, RaycastHit& hit) const;

    // --- world internals ---
    void BeginFrame();  // turns the raw feed into this frame's touches
    void Dispatch();    // sends pointer events for this frame's touches
    void Reset();

  private:
    struct Pointer {
        int id = 0;
        bool down = false;  // held now
        bool pressedThisFrame = false;
        bool releasedThisFrame = false;
        bool canceled = false;
        Vec2 position;
        Vec2 lastFramePosition;
        Vec2 pressPosition;
        Ref<Object> pressed;     // handler object that got the press
        Ref<Object> hovered;     // handler object under the pointer
        Ref<Object> pressedHit;  // raw object hit at the press (for click matching)
        bool overUI = false;
        bool touching = false;  // a touch exists for it this frame
        TouchPhase phase = TouchPhase::Ended;
        bool queuedDown = false, queuedUp = false, queuedCancel = false;
    };
    Pointer& Get(int id);
    void DispatchPointer(Pointer& p);

    World& world_;
    std::vector<Pointer> pointers_;
    std::vector<Touch> touches_;
    std::vector<Key> queuedKeys_, keysThisFrame_;
    float queuedWheel_ = 0, wheelThisFrame_ = 0;
    Vec2 wheelPosition_;
    std::vector<std::unique_ptr<Raycaster>> raycasters_;
    Ref<Object> selected_;
    static inline Input* current_ = nullptr;
};

}  // namespace engine
