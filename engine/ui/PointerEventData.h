#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"

namespace engine {

class EventSystem;
class GraphicRaycaster;

// One widget under a pointer. Results of a ray cast come topmost first
// (the reverse of draw order): by the canvas's sorting order, then by the
// widget's place in its canvas's drawing (later drawn is on top).
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<GraphicRaycaster> module;
    int sortingOrder = 0;
    int depth = 0;  // draw index within the canvas
    Vector2 screenPosition;

    [[nodiscard]] bool IsValid() const { return gameObject.IsAlive(); }
};

// What an interface event carries. `used` lets a handler tell later ones
// that it took the event.
class BaseEventData {
public:
    explicit BaseEventData(EventSystem* system) : system_(system) {}
    virtual ~BaseEventData() = default;

    [[nodiscard]] EventSystem* GetEventSystem() const { return system_; }
    [[nodiscard]] GameObject* SelectedObject() const;
    void SetSelectedObject(GameObject* object);
    void Use() { used_ = true; }
    void Reset() { used_ = false; }
    [[nodiscard]] bool Used() const { return used_; }

private:
    EventSystem* system_;
    bool used_ = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

// A directional step of navigation (keys or gamepad).
class AxisEventData : public BaseEventData {
public:
    using BaseEventData::BaseEventData;
    Vector2 moveVector;
    MoveDirection moveDir = MoveDirection::None;
};

// One pointer (a finger, or a mouse button) and what it is doing. Pointer
// ids: a touch's finger id (0 and up); the mouse's left, right and middle
// buttons -1, -2 and -3.
class PointerEventData : public BaseEventData {
public:
    enum class InputButton { Left, Right, Middle };
    static constexpr int kMouseLeftId = -1;
    static constexpr int kMouseRightId = -2;
    static constexpr int kMouseMiddleId = -3;

    using BaseEventData::BaseEventData;

    int pointerId = kMouseLeftId;
    InputButton button = InputButton::Left;
    Vector2 position;       // screen pixels, origin bottom left
    Vector2 delta;          // since the previous frame
    Vector2 pressPosition;  // where the press began
    Vector2 scrollDelta;
    float clickTime = 0;  // unscaled time of the last press
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // Handlers of the potential-drag event may switch the threshold off.
    bool useDragThreshold = true;

    Ref<GameObject> pointerEnter;     // the object the pointer is over
    Ref<GameObject> pointerPress;     // the handler that took the press
    Ref<GameObject> rawPointerPress;  // the object under the press
    Ref<GameObject> pointerDrag;      // the handler of the drag
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    [[nodiscard]] bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
    [[nodiscard]] bool IsScrolling() const { return scrollDelta.SqrMagnitude() > 0; }
};

}  // namespace engine
