#pragma once

#include <memory>
#include <vector>

#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class InputModule;

// The interface's event system: the selected object, and the delivery of
// pointer, navigation, submit and cancel events from the frame's raw input
// (in the world's PointerEvents phase, before Update). The current event
// system is the most recently enabled one that is still enabled; the game
// keeps one for the whole run.
//
// Pointers: touches when there are any this frame, else the mouse (left,
// right and middle buttons). Pointer events go to the topmost widget under
// the pointer and from there up to the nearest handler; a press and release
// on the same handler without dragging is a click. A drag starts once the
// pointer has moved PixelDragThreshold pixels from the press (at once when
// the potential-drag handler switched the threshold off).
// Navigation: arrow keys or W/A/S/D, and the first connected gamepad's
// d-pad or left stick (beyond 0.6) when GamepadNavigation is on, send move
// events to the selected object: at once, then after RepeatDelay seconds,
// then InputActionsPerSecond times a second while held (unscaled time).
// Submit: Return or keypad Enter (and the gamepad's "a" with GamepadSubmit);
// cancel: Escape (and the gamepad's "b" with GamepadSubmit).
class EventSystem final : public UIBehaviour {
public:
    EventSystem();
    ~EventSystem() override;

    int PixelDragThreshold = 10;
    Ref<GameObject> FirstSelected;
    bool SendNavigationEvents = true;
    bool GamepadNavigation = true;
    bool GamepadSubmit = true;
    float InputActionsPerSecond = 10;
    float RepeatDelay = 0.5f;

    [[nodiscard]] static EventSystem* Current();

    [[nodiscard]] GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
    // Deselects the old object and selects the new one (null clears). The
    // same object again does nothing; a change asked for from inside a
    // select or deselect handler is a warning and is ignored.
    void SetSelectedGameObject(GameObject* object);
    [[nodiscard]] bool AlreadySelecting() const { return selecting_; }

    // Every widget under `position` on every canvas with a ray caster,
    // topmost first.
    void RaycastAll(Vector2 position, std::vector<RaycastResult>& results) const;
    [[nodiscard]] bool IsPointerOverGameObject(int pointerId) const;

    // The drag threshold for a distance on the screen: millimetres times the
    // screen's dots per inch (96 when the density is unknown) / 25.4,
    // rounded; at least 1 pixel.
    void SetDragThresholdMillimetres(float millimetres);

    // Sends submit (or cancel) to `target` as if it were selected and the
    // button pressed; false when nothing on it handles the event.
    bool SendSubmit(GameObject* target);
    bool SendCancel(GameObject* target);

    // One frame of event delivery; called by the interface service.
    void Process();

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<GameObject> selected_;
    bool selecting_ = false;
    std::unique_ptr<InputModule> module_;
};

}  // namespace engine
