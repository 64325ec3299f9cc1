/*
 * Turns one pointer on a touch widget into a knob position, a stick value and press, drag,
 * release, tap and force events. A pointer down either goes straight to Accept or starts a delay
 * that Update or the first drag ends by calling Accept; later drags pass through Assist and
 * PlaceKnob, which updates the value before listeners hear it. TouchID ties these steps to the
 * taken pointer, while refused_ remembers turned-away pointers until they lift.
 */
#include "game/characters/controls/Joystick.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/framework/config/GameSettings.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Joystick>("Ostrel.UI.Joystick")
        .Base<engine::Behaviour>()
        .Field("TouchAcceptingTimeout", &Joystick::TouchAcceptingTimeout, engine::kAuthored)
        .Field("Dynamic", &Joystick::Dynamic, engine::kAuthored)
        .Field("FieldAssistance", &Joystick::FieldAssistance, engine::kAuthored)
        .Field("FieldInnerAssist", &Joystick::FieldInnerAssist, engine::kAuthored)
        .Field("FieldOuterAssist", &Joystick::FieldOuterAssist, engine::kAuthored)
        .Field("FieldInnerAssistStrength", &Joystick::FieldInnerAssistStrength, engine::kAuthored)
        .Field("StayInRadius", &Joystick::StayInRadius, engine::kAuthored)
        .Field("UseDragThreshold", &Joystick::UseDragThreshold, engine::kAuthored)
        .Field("ResetUponRelease", &Joystick::ResetUponRelease, engine::kAuthored)
        .Field("HandleRadius", &Joystick::HandleRadius, engine::kAuthored)
        .Field("Field", &Joystick::Field, engine::kAuthored)
        .Field("FieldView", &Joystick::FieldView, engine::kAuthored)
        .Field("Handle", &Joystick::Knob, engine::kAuthored);
    return true;
}();

engine::Vector2 Flat(const engine::Vector3& v) {
    return {v.x, v.y};
}

engine::RectTransform* RectOf(const engine::Component* component) {
    return component != nullptr ? component->GetGameObject().GetComponent<engine::RectTransform>()
                                : nullptr;
}

}  // namespace

engine::RectTransform* Joystick::FieldRect() const {
    return RectOf(Field.Get());
}

bool Joystick::ToFieldLocal(engine::Vector2 screen, engine::Vector2& local) const {
    const engine::RectTransform* field = FieldRect();
    return field != nullptr && field->ScreenPointToLocal(screen, local);
}

void Joystick::Awake() {
    if (const engine::RectTransform* field = FieldRect()) {
        // Has to be read before Recentre first runs, because Recentre writes this position back to
        // the field.
        restPosition_ = field->AnchoredPosition();
    } else {
        engine::Debug::LogWarningFormat("Joystick on {0}: no Field image; the stick takes no touch",
                                        Name());
    }
    OnRectTransformDimensionsChange();
}

void Joystick::Start() {
    // The event reports changes, so the present gamepad state is applied by hand once.
    ShowField(JoystickConnectManager::GamepadActive());
    JoystickConnectManager::OnJoystickConnectionChanged.Add(this, &Joystick::ShowField);
    ::Settings& settings = GameSettings::Settings();
    // The player's setting replaces the authored Dynamic from here on.
    Dynamic = settings.DynamicJoysticks.Value();
    settings.DynamicJoysticks.OnValueApplied.Add(this, &Joystick::OnDynamicApplied);
    subscribed_ = true;
}

void Joystick::OnDestroy() {
    // An object destroyed before Start has added no listeners, so there is nothing to remove.
    if (!subscribed_) {
        return;
    }
    JoystickConnectManager::OnJoystickConnectionChanged.Remove(this, &Joystick::ShowField);
    GameSettings::Settings().DynamicJoysticks.OnValueApplied.Remove(this,
                                                                    &Joystick::OnDynamicApplied);
}

// Drops any press that was under way when the widget was disabled. No OnReleased is raised for it,
// so listeners hear nothing of the reset.
void Joystick::OnEnable() {
    Recentre();
    AcceptingTouch = false;
    HasTouch = false;
    wasDragged_ = false;
    acceptancePending_ = false;
    refused_.clear();
}

void Joystick::ShowField(bool gamepad) {
    if (engine::Image* field = Field.Get()) {
        field->GetGameObject().SetActive(!gamepad);
    }
}

void Joystick::OnDynamicApplied(bool value) {
    Dynamic = value;
}

void Joystick::OnRectTransformDimensionsChange() {
    const engine::RectTransform* field = FieldRect();
    if (field == nullptr) {
        return;
    }
    Radius = field->Size().y / 2.0f;
    if (engine::RectTransform* handle = RectOf(Knob.Get())) {
        // Full width of the knob: a field 200 high gives Radius 100, and HandleRadius 0.5 then
        // gives a knob of 100 x 100.
        const float size = 2.0f * Radius * HandleRadius;
        handle->SetSizeDelta({size, size});
    }
}

void Joystick::OnPointerDown(engine::PointerEventData& eventData) {
    if (JoystickConnectManager::GamepadActive() || HasTouch || AcceptingTouch) {
        // The id is stored once and stays until the pointer lifts, so OnPointerUp can swallow that
        // lift instead of reporting a tap, even if the stick is idle by then.
        if (std::find(refused_.begin(), refused_.end(), eventData.pointerId) == refused_.end()) {
            refused_.push_back(eventData.pointerId);
        }
        return;
    }
    engine::Vector2 local;
    if (!ToFieldLocal(eventData.position, local)) {
        return;
    }
    // The toolkit may not have laid the widget out yet.
    OnRectTransformDimensionsChange();
    AcceptingTouch = true;
    TouchID = eventData.pointerId;
    pressPosition_ = eventData.position;
    // With Radius 100, a press 60 units from the centre is accepted at once and one at 61 waits.
    if (local.Magnitude() <= kInnerArea * Radius) {
        Accept(eventData.position);
        return;
    }
    acceptancePending_ = true;
    acceptanceStart_ = engine::Time::CurrentTime();
}

// Moves from accepting to held. When a drag brings it here, that drag raises OnPressed and the
// next one is the first to raise OnDragged.
void Joystick::Accept(engine::Vector2 screen) {
    AcceptingTouch = false;
    acceptancePending_ = false;
    HasTouch = true;
    wasDragged_ = false;
    // The field moves under the pointer before the knob is placed, because PlaceKnob measures from
    // the field. In the other order the knob would be offset by the distance the field had jumped.
    if (Dynamic) {
        if (engine::Image* field = Field.Get()) {
            field->GetTransform().SetPosition({screen.x, screen.y, 0.0f});
        }
    }
    // Unclamped: with StayInRadius set, a press outside the radius leaves knob and value as they
    // were, and a later drag brings the knob to the rim.
    PlaceKnob(screen, false);
    OnPressed.Invoke(value_);
}

void Joystick::OnInitializePotentialDrag(engine::PointerEventData& eventData) {
    if (HasTouch && eventData.pointerId == TouchID) {
        eventData.useDragThreshold = UseDragThreshold;
    }
}

void Joystick::OnDrag(engine::PointerEventData& eventData) {
    // Only the pointer that was taken moves the knob: a second finger on the
    // stick must not steer it.
    if (eventData.pointerId != TouchID) {
        return;
    }
    if (HasTouch) {
        wasDragged_ = true;
        // Runs before the knob is placed, so it chooses its zone by the value of the previous
        // drag, and the new value already counts the ring's shift.
        if (Dynamic && FieldAssistance) {
            Assist(eventData.position, eventData.delta);
        }
        PlaceKnob(eventData.position, true);
        OnDragged.Invoke(value_);
    } else if (AcceptingTouch) {
        Accept(eventData.position);
    }
}

void Joystick::OnPointerUp(engine::PointerEventData& eventData) {
    if (const auto refused = std::find(refused_.begin(), refused_.end(), eventData.pointerId);
        refused != refused_.end()) {
        refused_.erase(refused);
        return;
    }
    if (HasTouch) {
        if (eventData.pointerId != TouchID) {
            return;
        }
        HasTouch = false;
        wasDragged_ = false;
        // Raised before Recentre, which may zero the value: listeners such as JoystickAim decide
        // by how far the stick was pushed at the moment of release.
        OnReleased.Invoke(value_);
        Recentre();
        return;
    }
    if (AcceptingTouch) {
        if (eventData.pointerId != TouchID) {
            return;
        }
        AcceptingTouch = false;
        acceptancePending_ = false;
    } else if (eventData.dragging) {
        return;
    }
    OnTapped.Invoke();
}

void Joystick::PlaceKnob(engine::Vector2 screen, bool clamp) {
    engine::Image* handle = Knob.Get();
    engine::Vector2 q;
    if (handle == nullptr || !ToFieldLocal(screen, q)) {
        return;
    }
    const float length = q.Magnitude();
    if (!StayInRadius || length <= Radius) {
        handle->GetTransform().SetLocalPosition({q.x, q.y, 0.0f});
    } else if (clamp && length > 0.0f) {
        const engine::Vector2 rim = q * (Radius / length);
        handle->GetTransform().SetLocalPosition({rim.x, rim.y, 0.0f});
    } else {
        return;
    }
    RecomputeValue();
}

void Joystick::Assist(engine::Vector2 screen, engine::Vector2 delta) {
    engine::RectTransform* ring = FieldView.Get();
    if (ring == nullptr) {
        return;
    }
    engine::Transform& transform = ring->GetTransform();
    const engine::Vector3 c = transform.Position();
    if (value_.Magnitude() < kAssistSwitch) {
        if (FieldInnerAssist) {
            // The ring moves against the drag, so small movements count for more: at strength 0.5
            // a drag of 10 to the right shifts the ring 5 to the left, and the knob gains 15 on
            // it.
            const engine::Vector2 shift = delta * FieldInnerAssistStrength;
            transform.SetPosition({c.x - shift.x, c.y - shift.y, c.z});
        }
        return;
    }
    if (!FieldOuterAssist) {
        return;
    }
    const engine::Vector2 centre = Flat(c);
    const engine::Vector2 before = screen - delta;
    // How much farther from the ring this drag took the pointer. Going from 80 to 90 away pulls
    // the ring 10 after it; circling or moving inwards gives zero or less and leaves the ring in
    // place.
    const float pulled = (screen - centre).Magnitude() - (before - centre).Magnitude();
    if (pulled > 0.0f) {
        const engine::Vector2 step = (screen - centre).Normalized() * pulled;
        transform.SetPosition({c.x + step.x, c.y + step.y, c.z});
    }
}

void Joystick::RecomputeValue() {
    const engine::Image* handle = Knob.Get();
    // Also guards the division below against a field with no height.
    if (handle == nullptr || Radius <= 0.0f) {
        value_ = engine::Vector2::Zero();
        return;
    }
    const engine::RectTransform* ring = FieldView.Get();
    const engine::Vector2 knob = Flat(handle->GetTransform().LocalPosition());
    const engine::Vector2 centre =
        ring != nullptr ? Flat(ring->GetTransform().LocalPosition()) : engine::Vector2::Zero();
    // Knob (60, 80) with the ring at (-10, 0) and Radius 100 gives (0.7, 0.8), slightly longer
    // than 1. Without a ring the field's centre is the origin.
    value_ = (knob - centre) / Radius;
}

void Joystick::Recentre() {
    if (engine::RectTransform* field = FieldRect()) {
        field->SetAnchoredPosition(restPosition_);
    }
    if (engine::RectTransform* ring = FieldView.Get()) {
        ring->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    }
    if (engine::Image* handle = Knob.Get()) {
        handle->GetTransform().SetLocalPosition(engine::Vector3::Zero());
    }
    // With knob and ring both at the origin this yields zero. When ResetUponRelease is false the
    // picture still returns to rest, but the last value stays readable.
    if (ResetUponRelease) {
        RecomputeValue();
    }
}

engine::Vector2 Joystick::PointerPosition(engine::Vector2 fallback) const {
    for (const engine::Touch& touch : engine::Input::Touches()) {
        if (touch.fingerId == TouchID) {
            return touch.position;
        }
    }
    // A negative id is treated as the mouse, which is not in the touch list; a finger no longer
    // listed gives the fallback.
    return TouchID < 0 ? engine::Input::MousePosition() : fallback;
}

void Joystick::Update() {
    if (acceptancePending_ &&
        engine::Time::CurrentTime() - acceptanceStart_ >= TouchAcceptingTimeout) {
        // Uses where the pointer is now, since it may have crept from the press position without
        // starting a drag.
        Accept(PointerPosition(pressPosition_));
    }
    if (!JoystickConnectManager::GamepadActive() && ControlManager::Has3DTouch()) {
        CheckForced();
    }
}

void Joystick::CheckForced() {
    if (!HasTouch) {
        return;
    }
    for (const engine::Touch& touch : engine::Input::Touches()) {
        // A device without a positive maximum gives no pressure reading.
        if (touch.fingerId == TouchID && touch.maximumPossiblePressure > 0.0f &&
            touch.pressure / touch.maximumPossiblePressure > kForcedPressure) {
            OnForced.Invoke(value_);
        }
    }
}

}  // namespace Ostrel::UI
