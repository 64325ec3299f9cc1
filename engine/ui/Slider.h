#pragma once

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between MinValue and MaxValue set by pressing or dragging along
// the slider (no drag threshold) or by navigating along its axis, in steps
// of 1 with WholeNumbers, else a tenth of the range. FillRect's anchors and
// HandleRect's position follow the value. Changes raise OnValueChanged.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Direction SliderDirection = Direction::LeftToRight;
    float MinValue = 0;
    float MaxValue = 1;
    bool WholeNumbers = false;
    Event<float> OnValueChanged;

    [[nodiscard]] float Value() const;
    // Clamped to the range (and rounded with WholeNumbers); NaN is ignored.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 across the range (0 for an empty range).
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

protected:
    void Start() override;

private:
    [[nodiscard]] int Axis() const;
    [[nodiscard]] bool Reversed() const;
    [[nodiscard]] float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void DragTo(Vector2 screen);

    float value_ = 0;
    friend struct UiReflection;
};

}  // namespace engine
