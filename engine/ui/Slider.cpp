/*
 * Turns presses, drags and directional moves into a stored value and shows it through the anchors
 * of the fill and the handle. Pointer input goes from DragTo through SetNormalizedValue, and steps
 * go from OnMove through SetValue; both end in Set, which clamps, stores, redraws and then raises
 * the event. Axis and Reversed reduce the four directions to an axis index and a flip. The range
 * fields are public and can change at any time, so Value clamps again on reading.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/math/Mathf.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int Slider::Axis() const {
    return SliderDirection == Direction::LeftToRight || SliderDirection == Direction::RightToLeft
               ? 0
               : 1;
}

bool Slider::Reversed() const {
    return SliderDirection == Direction::RightToLeft || SliderDirection == Direction::TopToBottom;
}

float Slider::Clamp(float value) const {
    // MinValue may be the larger of the two, so the bounds are sorted before clamping.
    const float low = Mathf::Min(MinValue, MaxValue);
    const float high = Mathf::Max(MinValue, MaxValue);
    float v = Mathf::Clamp(value, low, high);
    if (WholeNumbers) {
        // In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
        v = std::nearbyint(v);
    }
    return v;
}

float Slider::Value() const {
    return Clamp(value_);
}

void Slider::Set(float value, bool notify) {
    // NaN differs from every number, itself included, so it would count as a change; leaving here
    // keeps the value, visuals and listeners untouched.
    if (std::isnan(value)) {
        return;
    }
    const float v = Clamp(value);
    const bool changed = v != value_;
    value_ = v;
    // The value and visuals are updated before the event, so a listener that reads the slider sees
    // the new state. They are refreshed even without a change, which picks up an edited range or
    // direction.
    UpdateVisuals();
    if (changed && notify) {
        OnValueChanged.Invoke(v);
    }
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    if (Mathf::Approximately(MinValue, MaxValue)) {
        return 0;
    }
    return Mathf::InverseLerp(MinValue, MaxValue, Value());
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(Mathf::Lerp(MinValue, MaxValue, normalized));
}

void Slider::Start() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = Axis();
    const float n = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        Vector2 min = fill->AnchorMin();
        Vector2 max = fill->AnchorMax();
        // For n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The anchors on the other
        // axis stay as they were.
        min[axis] = Reversed() ? 1 - n : 0;
        max[axis] = Reversed() ? 1 : n;
        fill->SetAnchorMin(min);
        fill->SetAnchorMax(max);
    }
    if (RectTransform* handle = HandleRect.Get()) {
        Vector2 min = handle->AnchorMin();
        Vector2 max = handle->AnchorMax();
        min[axis] = max[axis] = Reversed() ? 1 - n : n;
        handle->SetAnchorMin(min);
        handle->SetAnchorMax(max);
    }
}

void Slider::DragTo(Vector2 screen) {
    const RectTransform* area = nullptr;
    // Anchors are fractions of the parent's rectangle, so the pointer is measured against that
    // same parent.
    if (const RectTransform* handle = HandleRect.Get()) {
        area = handle->ParentRect();
    } else if (const RectTransform* fill = FillRect.Get()) {
        area = fill->ParentRect();
    }
    if (area == nullptr) {
        area = GetRectTransform();
    }
    Vector2 local;
    if (area == nullptr || !area->ScreenPointToLocal(screen, local)) {
        return;
    }
    const Rect r = area->GetRect();
    const int axis = Axis();
    const float low = axis == 0 ? r.XMin() : r.YMin();
    const float high = axis == 0 ? r.XMax() : r.YMax();
    float n = Mathf::InverseLerp(low, high, local[axis]);
    // A pointer a quarter of the way from the low edge gives 0.25, or 0.75 when reversed.
    SetNormalizedValue(Reversed() ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    Selectable::OnPointerDown(eventData);
    if (IsInteractable() && eventData.button == PointerEventData::InputButton::Left) {
        DragTo(eventData.position);
    }
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable() && eventData.button == PointerEventData::InputButton::Left) {
        DragTo(eventData.position);
    }
}

void Slider::OnMove(AxisEventData& eventData) {
    if (!IsActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(eventData);
        return;
    }
    const float step = WholeNumbers ? 1.0f : (MaxValue - MinValue) * 0.1f;
    const bool horizontal = Axis() == 0;
    // Steps follow the screen: right to left, at 0.5 in a range of 0 to 1, a right move gives 0.4
    // and the handle goes from 0.5 to 0.6.
    const float sign = Reversed() ? -1.0f : 1.0f;
    auto stepBy = [&](float s) {
        SetValue(Value() + s * sign * step);
        eventData.Use();
    };
    switch (eventData.moveDir) {
        case MoveDirection::Left:
            // A neighbour in the move's direction wins over stepping, so the value changes only
            // when there is none on that side. Moves across the slider's axis are ordinary
            // navigation.
            horizontal&& FindSelectableOnLeft() == nullptr ? stepBy(-1)
                                                           : Selectable::OnMove(eventData);
            break;
        case MoveDirection::Right:
            horizontal&& FindSelectableOnRight() == nullptr ? stepBy(1)
                                                            : Selectable::OnMove(eventData);
            break;
        case MoveDirection::Up:
            !horizontal&& FindSelectableOnUp() == nullptr ? stepBy(1)
                                                          : Selectable::OnMove(eventData);
            break;
        case MoveDirection::Down:
            !horizontal&& FindSelectableOnDown() == nullptr ? stepBy(-1)
                                                            : Selectable::OnMove(eventData);
            break;
        case MoveDirection::None:
            break;
    }
}

}  // namespace engine
