#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Ostrel::UI {

// The on-screen virtual stick of the touch controls. It takes one pointer at
// a time and moves its knob (Handle) with it inside its area (Field); the
// visible ring (FieldView) and the knob are children of Field, placed in its
// local space with the origin at the field's centre. Units are canvas units.
//
// States: idle, accepting (AcceptingTouch), held (HasTouch).
// - A pointer down within 0.6 x Radius of the centre is held at once; one
//   further out waits TouchAcceptingTimeout seconds of scaled game time (so
//   at time scale 0 only a drag accepts it) or its first drag.
// - Releasing an accepting pointer is a tap (OnTapped); releasing a held one
//   is a release (OnReleased) and re-centres the field and the knob.
// - Only the pointer that was taken (TouchID) drags, releases or presses
//   hard: other pointers on the widget are ignored in every state, and a
//   pointer that was refused raises nothing when it lifts, even after the
//   taken one has gone.
// - While a gamepad is the active device the widget refuses pointers and
//   hides Field's object.
// - Each frame of a press harder than half the device's maximum pressure,
//   while pressure touch is in use, raises OnForced. A device that reports a
//   maximum pressure of zero or less gives no pressure reading: no force.
//
// Value is (knob - ring) / Radius and can exceed length 1 once the ring has
// moved (field assistance of dynamic sticks). The events carry the current
// Value and are raised in the order the pointer handlers run. Main thread
// only; the widget needs a root canvas above it to receive pointers.
class Joystick final : public engine::UIBehaviour,
                       public engine::IPointerDownHandler,
                       public engine::IInitializePotentialDragHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler {
public:
    static constexpr float kInnerArea = 0.6f;       // of Radius: accepted at once
    static constexpr float kAssistSwitch = 0.65f;   // |Value| between inner and outer help
    static constexpr float kForcedPressure = 0.5f;  // of the maximum pressure

    float TouchAcceptingTimeout = 0.25f;  // seconds of scaled time
    bool Dynamic = false;                 // follows the setting DynamicJoysticks
    bool FieldAssistance = true;
    bool FieldInnerAssist = true;
    bool FieldOuterAssist = true;
    float FieldInnerAssistStrength = 0.5f;
    bool StayInRadius = true;
    bool UseDragThreshold = true;
    bool ResetUponRelease = true;
    float HandleRadius = 0.5f;  // knob radius, fraction of Radius

    engine::Ref<engine::Image> Field;
    engine::Ref<engine::RectTransform> FieldView;
    // The knob, authored as "Handle" (the name Handle is taken by the object id).
    engine::Ref<engine::Image> Knob;

    float Radius = 0;  // half of Field's height
    int TouchID = -1;  // kept after release
    bool AcceptingTouch = false;
    bool HasTouch = false;

    engine::Event<engine::Vector2> OnPressed;
    engine::Event<engine::Vector2> OnDragged;
    engine::Event<engine::Vector2> OnReleased;
    engine::Event<engine::Vector2> OnForced;
    engine::Event<> OnTapped;

    [[nodiscard]] bool Pressed() const { return HasTouch; }
    [[nodiscard]] engine::Vector2 Value() const { return value_; }
    void SetValue(engine::Vector2 value) { value_ = value; }
    [[nodiscard]] bool WasDragged() const { return wasDragged_; }
    void SetWasDragged(bool dragged) { wasDragged_ = dragged; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnRectTransformDimensionsChange() override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    [[nodiscard]] engine::RectTransform* FieldRect() const;
    [[nodiscard]] bool ToFieldLocal(engine::Vector2 screen, engine::Vector2& local) const;
    void Accept(engine::Vector2 screen);
    void PlaceKnob(engine::Vector2 screen, bool clamp);
    void Assist(engine::Vector2 screen, engine::Vector2 delta);
    void RecomputeValue();
    void Recentre();
    void CheckForced();
    void ShowField(bool gamepad);
    void OnDynamicApplied(bool value);
    [[nodiscard]] engine::Vector2 PointerPosition(engine::Vector2 fallback) const;

    engine::Vector2 value_;
    bool wasDragged_ = false;
    bool acceptancePending_ = false;  // the acceptance delay is running
    float acceptanceStart_ = 0;       // scaled time of the pointer down
    engine::Vector2 pressPosition_;
    engine::Vector2 restPosition_;  // Field's anchored position at rest
    bool subscribed_ = false;
    std::vector<int> refused_;  // pointers refused at their press, still down
};

}  // namespace Ostrel::UI
