#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

// A view that scrolls its Content inside its Viewport (its own rectangle
// when none) by dragging or the mouse wheel, on the enabled axes. The
// content is kept covering the viewport (no elastic overshoot, no
// inertia). NormalizedPosition is 0..1 per axis: (0, 0) shows the content's
// lower-left end, (1, 1) its upper-right end.
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> Content;
    Ref<RectTransform> Viewport;
    bool Horizontal = true;
    bool Vertical = true;
    float ScrollSensitivity = 10;  // units per wheel notch
    Event<Vector2> OnValueChanged;

    [[nodiscard]] Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    [[nodiscard]] bool IsDragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    [[nodiscard]] RectTransform* ViewRect() const;
    // Moves the content by `delta` (local units), clamped; raises the event
    // when it moved.
    void MoveContent(Vector2 delta);
    // The content's rectangle in the view's space and the view's own; false
    // without content or view.
    bool Rects(Rect& content, Rect& view) const;

    bool dragging_ = false;
    Vector2 lastDragPoint_;
};

}  // namespace engine
