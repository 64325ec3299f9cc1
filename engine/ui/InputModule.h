#pragma once

#include <map>
#include <memory>

#include "engine/input/InputState.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class EventSystem;

// Turns the frame's raw input into the event system's pointer and
// navigation events (the rules are described on EventSystem). Owned by its
// event system; keeps one PointerEventData per pointer between frames.
class InputModule {
public:
    explicit InputModule(EventSystem& system);

    void Process(const InputState& input, double unscaledTime);
    [[nodiscard]] bool IsPointerOver(int pointerId) const;
    // Ends every pointer: exits hovered objects and ends drags (the event
    // system is being disabled).
    void Release();

private:
    PointerEventData& Data(int pointerId, bool& created);
    void Raycast(PointerEventData& data);
    void ProcessTouches(const InputState& input, double time);
    void ProcessMouse(const InputState& input, double time);
    void ProcessPress(PointerEventData& data, bool pressed, bool released, bool touch, double time);
    void ProcessDrag(PointerEventData& data);
    void HandleExitAndEnter(PointerEventData& data, GameObject* newEnter);
    void DeselectIfSelectionChanged(GameObject* currentOver);
    void ProcessNavigation(const InputState& input, double time);
    bool SendMove(const InputState& input, double time);

    EventSystem& system_;
    std::map<int, std::unique_ptr<PointerEventData>> pointers_;
    MoveDirection lastMove_ = MoveDirection::None;
    double nextMoveTime_ = 0;
};

}  // namespace engine
