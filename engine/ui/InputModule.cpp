/*
 * Converts one frame of input into calls on UI handlers. Process runs navigation first, then
 * either the touches or the mouse, never both in one frame. Each pointer has a record in pointers_
 * that carries its press, drag and hover from frame to frame; the frame's position and raycast are
 * written to it before ProcessPress, HandleExitAndEnter and ProcessDrag use them. Navigation keeps
 * its own state, the last direction and the time of the next repeat. Release closes whatever is
 * still open and empties the records.
 */
#include "engine/ui/InputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/EventSystem.h"
#include "engine/ui/ExecuteEvents.h"

namespace engine {
namespace {

constexpr double kDoubleClickSeconds = 0.3;
constexpr float kMoveDeadZone = 0.6f;

// Squared lengths are compared, which avoids a square root: with a threshold of 10, a move of (6,
// 8) gives 100 against 100 and starts the drag.
bool ShouldStartDrag(Vector2 press, Vector2 now, float threshold, bool useThreshold) {
    return !useThreshold || (press - now).SqrMagnitude() >= threshold * threshold;
}

// Only the change from up to down counts, so holding a button reports once. Every named slot is
// checked here, whereas SendMove reads just the first one.
bool PadButtonWentDown(const InputState& input, GamepadButton button) {
    const auto i = static_cast<std::size_t>(button);
    for (int slot = 0; slot < InputState::kGamepadSlots; ++slot) {
        if (!input.Gamepad(slot).name.empty() && input.Gamepad(slot).buttons[i] &&
            !input.PreviousGamepad(slot).buttons[i]) {
            return true;
        }
    }
    return false;
}

// The strongest of two readings of one axis.
float Stronger(float a, float b) {
    // A tie keeps the first reading, so an idle second source never overrides it.
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

InputModule::InputModule(EventSystem& system) : system_(system) {}

PointerEventData& InputModule::Data(int pointerId, bool& created) {
    // Indexing the map inserts an empty entry for an unknown id, which is how a new pointer is
    // recognised. Callers need the flag because a new record has no earlier position to measure a
    // delta from.
    auto& slot = pointers_[pointerId];
    created = slot == nullptr;
    if (created) {
        slot = std::make_unique<PointerEventData>(&system_);
        slot->pointerId = pointerId;
    }
    return *slot;
}

bool InputModule::IsPointerOver(int pointerId) const {
    const auto it = pointers_.find(pointerId);
    // An id without a record counts as not over anything, as with a finger that has lifted, since
    // ProcessTouches erases its record.
    return it != pointers_.end() && it->second->pointerEnter.IsAlive();
}

void InputModule::Raycast(PointerEventData& data) {
    std::vector<RaycastResult> results;
    system_.RaycastAll(data.position, results);
    // An empty result overwrites the previous hit, so a pointer that has left the interface cannot
    // press what it was over before. Taking the front relies on RaycastAll putting the topmost hit
    // first.
    data.pointerCurrentRaycast = results.empty() ? RaycastResult{} : results.front();
}

void InputModule::Process(const InputState& input, double unscaledTime) {
    if (system_.SendNavigationEvents) {
        ProcessNavigation(input, unscaledTime);
    }
    if (!input.Touches().empty()) {
        ProcessTouches(input, unscaledTime);
    } else {
        ProcessMouse(input, unscaledTime);
    }
}

void InputModule::ProcessTouches(const InputState& input, double time) {
    for (const Touch& touch : input.Touches()) {
        bool created = false;
        PointerEventData& data = Data(touch.fingerId, created);
        data.Reset();
        data.button = PointerEventData::InputButton::Left;
        // The delta has to be taken before the position is overwritten on the next line.
        data.delta = created || touch.began ? Vector2::Zero() : touch.position - data.position;
        data.position = touch.position;
        data.scrollDelta = Vector2::Zero();
        Raycast(data);
        const bool released =
            touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
        ProcessPress(data, touch.began, released, true, time);
        if (!released) {
            HandleExitAndEnter(data, data.pointerCurrentRaycast.gameObject.Get());
            ProcessDrag(data);
        } else {
            // ProcessPress has already sent the exits for a released touch, so the record can go.
            // The next touch with this finger id starts afresh.
            pointers_.erase(touch.fingerId);
        }
    }
}

void InputModule::ProcessMouse(const InputState& input, double time) {
    static constexpr int kIds[] = {PointerEventData::kMouseLeftId, PointerEventData::kMouseRightId,
                                   PointerEventData::kMouseMiddleId};
    RaycastResult hit;
    for (int b = 0; b < 3; ++b) {
        bool created = false;
        PointerEventData& data = Data(kIds[b], created);
        data.Reset();
        data.button = static_cast<PointerEventData::InputButton>(b);
        data.delta = created ? Vector2::Zero() : input.MousePosition() - data.position;
        data.position = input.MousePosition();
        data.scrollDelta = b == 0 ? input.MouseScrollDelta() : Vector2::Zero();
        // The three buttons share one position, so one raycast serves them all. Hover and scroll
        // are handled on the left pointer alone; otherwise each object would be entered and
        // scrolled three times.
        if (b == 0) {
            Raycast(data);
            hit = data.pointerCurrentRaycast;
        } else {
            data.pointerCurrentRaycast = hit;
        }
        // The press is handled before the drag, so a button released this frame has already lost
        // its drag target when ProcessDrag runs.
        ProcessPress(data, input.GetMouseButtonDown(b), input.GetMouseButtonUp(b), false, time);
        if (b == 0) {
            HandleExitAndEnter(data, hit.gameObject.Get());
            if (data.IsScrolling()) {
                ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit.gameObject.Get(), data,
                                                                &IScrollHandler::OnScroll);
            }
        }
        ProcessDrag(data);
    }
}

void InputModule::ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch,
                               double time) {
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::Zero();
        data.dragging = false;
        // This is set before any handler of the press runs, so a handler that clears it is not
        // overruled; the drag then begins on the first movement.
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;
        DeselectIfSelectionChanged(over);
        // A finger has no hover before it lands, so the enter events are sent here to come ahead
        // of the pointer-down. The mouse updates its hover in ProcessMouse, after this method.
        if (touch && data.pointerEnter.Get() != over) {
            HandleExitAndEnter(data, over);
        }
        GameObject* handler = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
            over, data, &IPointerDownHandler::OnPointerDown);
        // An object that handles clicks but not pointer-down still has to be remembered as
        // pressed, or the release could not match it to a click.
        if (handler == nullptr) {
            handler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
        }
        if (handler != nullptr && handler == data.pointerPress.Get() &&
            time - data.clickTime < kDoubleClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = static_cast<float>(time);
        data.pointerPress = Ref<GameObject>(handler);
        data.rawPointerPress = Ref<GameObject>(over);
        // The drag target is found on its own and may be an ancestor of the pressed object, such
        // as a scrolling area around a button.
        data.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(over));
        if (GameObject* drag = data.pointerDrag.Get()) {
            ExecuteEvents::Execute<IInitializePotentialDragHandler>(
                drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
        }
    }
    // A press and a release can arrive in the same frame; both blocks then run, in that order.
    if (!released) {
        return;
    }
    // The pointer-up goes to the object that took the press, wherever the pointer is now.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data,
                                              &IPointerUpHandler::OnPointerUp);
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
    GameObject* press = data.pointerPress.Get();
    // A click needs the click handler under the release to be the pressed object itself. If a
    // label takes the pointer-down and its parent handles clicks, the two differ and no click is
    // sent.
    if (press != nullptr && press == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<IPointerClickHandler>(press, data,
                                                     &IPointerClickHandler::OnPointerClick);
    } else if (data.pointerDrag.IsAlive() && data.dragging) {
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(over, data, &IDropHandler::OnDrop);
    }
    // The press is cleared only after the up, click and drop handlers have run. The drag target
    // stays set longer, because OnEndDrag comes after OnDrop and still needs it.
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    if (data.dragging) {
        ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), data,
                                                &IEndDragHandler::OnEndDrag);
    }
    data.dragging = false;
    data.pointerDrag.Reset();
    // A lifted finger is over nothing, so its hover ends; the mouse stays where it is and keeps
    // its own.
    if (touch) {
        HandleExitAndEnter(data, nullptr);
    }
}

void InputModule::ProcessDrag(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!data.IsPointerMoving() || drag == nullptr) {
        return;
    }
    if (!data.dragging &&
        ShouldStartDrag(data.pressPosition, data.position,
                        static_cast<float>(system_.PixelDragThreshold), data.useDragThreshold)) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, data, &IBeginDragHandler::OnBeginDrag);
        data.dragging = true;
        // A dragged press is not a click, even on the object that drags.
        data.eligibleForClick = false;
    }
    if (!data.dragging) {
        return;
    }
    // When the drag belongs to another object than the press, the press is cancelled: a button
    // inside a dragged scrolling area gets its pointer-up now and no click later. If both are the
    // same object, it stays pressed until the release.
    if (data.pointerPress.Get() != data.pointerDrag.Get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), data,
                                                  &IPointerUpHandler::OnPointerUp);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), data, &IDragHandler::OnDrag);
}

void InputModule::HandleExitAndEnter(PointerEventData& data, GameObject* newEnter) {
    GameObject* old = data.pointerEnter.Get();
    // With no old object the hovered list can still hold entries, for instance when the innermost
    // object is gone but its ancestors remain, so all of them exit before a new chain enters. The
    // loop walks a copy, so a handler that leads to a change of the list cannot break the
    // iteration.
    if (newEnter == nullptr || old == nullptr) {
        for (const Ref<GameObject>& h : std::vector<Ref<GameObject>>(data.hovered)) {
            ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), data,
                                                        &IPointerExitHandler::OnPointerExit);
        }
        data.hovered.clear();
        data.pointerEnter.Reset();
        if (newEnter == nullptr) {
            return;
        }
        old = nullptr;
    }
    if (old == newEnter) {
        return;
    }
    // The nearest object that is both an ancestor (or self) of the old and
    // of the new one keeps its hover; below it the old chain exits and the
    // new chain enters.
    GameObject* common = nullptr;
    // For siblings A and B under a panel, moving from A to B finds the panel: A exits, B enters
    // and the panel hears nothing. Without a shared ancestor both chains run up to their roots.
    for (GameObject* o = old; o && !common; o = o->Parent()) {
        for (GameObject* n = newEnter; n; n = n->Parent()) {
            if (n == o) {
                common = o;
                break;
            }
        }
    }
    for (GameObject* o = old; o && o != common; o = o->Parent()) {
        ExecuteEvents::Execute<IPointerExitHandler>(o, data, &IPointerExitHandler::OnPointerExit);
        std::erase(data.hovered, Ref<GameObject>(o));
    }
    data.pointerEnter = Ref<GameObject>(newEnter);
    for (GameObject* n = newEnter; n && n != common; n = n->Parent()) {
        ExecuteEvents::Execute<IPointerEnterHandler>(n, data,
                                                     &IPointerEnterHandler::OnPointerEnter);
        data.hovered.emplace_back(n);
    }
}

void InputModule::DeselectIfSelectionChanged(GameObject* currentOver) {
    // Pressing the selected object, or a child whose select handler it is, keeps the selection; a
    // press elsewhere clears it. Nothing new is selected here.
    GameObject* selectable = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOver);
    if (selectable != system_.CurrentSelectedGameObject()) {
        system_.SetSelectedGameObject(nullptr);
    }
}

// Returns true when the move was used, either by a handler or by selecting the first object.
// ProcessNavigation then skips submit and cancel for this frame.
bool InputModule::SendMove(const InputState& input, double time) {
    Vector2 move{input.GetAxisRaw("Horizontal"), input.GetAxisRaw("Vertical")};
    if (system_.GamepadNavigation) {
        for (int slot = 0; slot < InputState::kGamepadSlots; ++slot) {
            const GamepadState& pad = input.Gamepad(slot);
            if (pad.name.empty()) {
                continue;
            }
            auto held = [&](GamepadButton b) { return pad.buttons[static_cast<std::size_t>(b)]; };
            const float dx = (held(GamepadButton::DPadRight) ? 1.0f : 0.0f) -
                             (held(GamepadButton::DPadLeft) ? 1.0f : 0.0f);
            const float dy = (held(GamepadButton::DPadUp) ? 1.0f : 0.0f) -
                             (held(GamepadButton::DPadDown) ? 1.0f : 0.0f);
            move.x = Stronger(Stronger(move.x, dx),
                              pad.axes[static_cast<std::size_t>(GamepadAxis::LeftX)]);
            move.y = Stronger(Stronger(move.y, dy),
                              pad.axes[static_cast<std::size_t>(GamepadAxis::LeftY)]);
            break;  // the first connected pad
        }
    }
    MoveDirection dir = MoveDirection::None;
    if (std::fabs(move.x) >= kMoveDeadZone || std::fabs(move.y) >= kMoveDeadZone) {
        // The larger axis decides and a tie goes to the vertical one, so (0.7, 0.7) means Up.
        if (std::fabs(move.x) > std::fabs(move.y)) {
            dir = move.x > 0 ? MoveDirection::Right : MoveDirection::Left;
        } else {
            dir = move.y > 0 ? MoveDirection::Up : MoveDirection::Down;
        }
    }
    if (dir == MoveDirection::None) {
        // Forgetting the direction lets the next push act at once instead of waiting out the
        // repeat time.
        lastMove_ = dir;
        return false;
    }
    // The small tolerance keeps rounding in the time from delaying a repeat by a frame. A change
    // of direction skips the wait.
    if (dir == lastMove_ && time + 1e-9 < nextMoveTime_) {
        return false;
    }
    const bool repeat = dir == lastMove_;
    const float rate = system_.InputActionsPerSecond > 0 ? system_.InputActionsPerSecond : 10.0f;
    // With a delay of 0.5 and 10 actions per second, a held direction acts at 0, 0.5, 0.6 and 0.7
    // seconds, given frames at those times.
    nextMoveTime_ = time + (repeat ? 1.0 / rate : std::max(0.0f, system_.RepeatDelay));
    lastMove_ = dir;
    GameObject* selected = system_.CurrentSelectedGameObject();
    // With nothing selected, the move is spent on selecting the starting object and is not passed
    // on to it.
    if (selected == nullptr) {
        if (GameObject* first = system_.FirstSelected.Get(); first && first->ActiveInHierarchy()) {
            system_.SetSelectedGameObject(first);
            return true;
        }
        return false;
    }
    AxisEventData data(&system_);
    data.moveVector = move;
    data.moveDir = dir;
    return ExecuteEvents::Execute<IMoveHandler>(selected, data, &IMoveHandler::OnMove);
}

void InputModule::ProcessNavigation(const InputState& input, double time) {
    const bool moved = SendMove(input, time);
    if (moved) {
        return;
    }
    const bool submit = input.GetKeyDown(KeyCode::Return) ||
                        input.GetKeyDown(KeyCode::KeypadEnter) ||
                        (system_.GamepadSubmit && PadButtonWentDown(input, GamepadButton::South));
    const bool cancel = input.GetKeyDown(KeyCode::Escape) ||
                        (system_.GamepadSubmit && PadButtonWentDown(input, GamepadButton::East));
    if (submit) {
        system_.SendSubmit(system_.CurrentSelectedGameObject());
    }
    // The selection is read again because the submit handler may have changed it.
    if (cancel) {
        system_.SendCancel(system_.CurrentSelectedGameObject());
    }
}

void InputModule::Release() {
    for (auto& [id, data] : pointers_) {
        // Drags end before the hover exits. Only the direction needs resetting below, as the
        // repeat time matters only while the direction stays the same.
        if (data->dragging) {
            ExecuteEvents::Execute<IEndDragHandler>(data->pointerDrag.Get(), *data,
                                                    &IEndDragHandler::OnEndDrag);
        }
        HandleExitAndEnter(*data, nullptr);
    }
    pointers_.clear();
    lastMove_ = MoveDirection::None;
}

}  // namespace engine
