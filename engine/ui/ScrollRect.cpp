/*
 * Scrolls by shifting the content's anchored position. Dragging, the wheel and
 * SetNormalizedPosition all pass their shift to MoveContent, which limits it on each axis and
 * raises OnValueChanged. Limits and positions are worked out afresh from the current rectangles,
 * both measured in the viewport's local space. A drag keeps only its last point, set in
 * OnBeginDrag and advanced by OnDrag until OnEndDrag.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/math/Mathf.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The content's rectangle in the viewport's space.
Rect ContentInView(const RectTransform& content, const RectTransform& view) {
    // Takes the bounds of all four corners, so rotated or scaled content is measured by the
    // upright box around it.
    const auto corners = content.GetWorldCorners();
    Vector2 min{Mathf::Infinity, Mathf::Infinity};
    Vector2 max{Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    for (const Vector3& c : corners) {
        const Vector2 p = view.WorldToLocal(c);
        min = Vector2::Min(min, p);
        max = Vector2::Max(max, p);
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

float Min(const Rect& r, int axis) {
    return axis == 0 ? r.XMin() : r.YMin();
}
float Max(const Rect& r, int axis) {
    return axis == 0 ? r.XMax() : r.YMax();
}
float Size(const Rect& r, int axis) {
    return Max(r, axis) - Min(r, axis);
}

// How far content at `c` may move on an axis inside a view at `v`: [low, high].
void Limits(const Rect& c, const Rect& v, int axis, float& low, float& high) {
    // Equal limits make the clamp in MoveContent return the shift to the resting place, whatever
    // was asked for.
    if (Size(c, axis) <= Size(v, axis)) {
        // Content smaller than the view rests at the left or the top.
        low = high = axis == 0 ? Min(v, 0) - Min(c, 0) : Max(v, 1) - Max(c, 1);
        return;
    }
    // For a view from 0 to 100 and content from -50 to 150, the shift may go from -50 to 50. At
    // either end one content edge meets the view's edge, so no gap opens.
    low = Max(v, axis) - Max(c, axis);
    high = Min(v, axis) - Min(c, axis);
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = Viewport.Get()) {
        return v;
    }
    return GetRectTransform();
}

bool ScrollRect::Rects(Rect& content, Rect& view) const {
    const RectTransform* c = Content.Get();
    const RectTransform* v = ViewRect();
    if (c == nullptr || v == nullptr) {
        return false;
    }
    content = ContentInView(*c, *v);
    view = v->GetRect();
    return true;
}

void ScrollRect::MoveContent(Vector2 delta) {
    RectTransform* content = Content.Get();
    Rect c;
    Rect v;
    if (!Rects(c, v)) {
        return;
    }
    Vector2 applied;
    for (int axis = 0; axis < 2; ++axis) {
        // A switched-off axis keeps a shift of 0.
        if ((axis == 0 && !Horizontal) || (axis == 1 && !Vertical)) {
            continue;
        }
        float low = 0;
        float high = 0;
        Limits(c, v, axis, low, high);
        applied[axis] = Mathf::Clamp(delta[axis], low, high);
    }
    // Without a real shift the content is not touched and no event is raised.
    if (applied.SqrMagnitude() == 0) {
        return;
    }
    content->SetAnchoredPosition(content->AnchoredPosition() + applied);
    OnValueChanged.Invoke(NormalizedPosition());
}

Vector2 ScrollRect::NormalizedPosition() const {
    Vector2 out;
    Rect c;
    Rect v;
    if (!Rects(c, v)) {
        return out;
    }
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = Size(c, axis) - Size(v, axis);
        // A view from 0 to 100 over content from -50 to 150 has 100 to spare and gives 50 / 100 =
        // 0.5. Content that fits gives 0.
        out[axis] = spare > 0 ? Mathf::Clamp01((Min(v, axis) - Min(c, axis)) / spare) : 0.0f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    Rect c;
    Rect v;
    if (!Rects(c, v)) {
        return;
    }
    Vector2 delta;
    for (int axis = 0; axis < 2; ++axis) {
        const float spare = Size(c, axis) - Size(v, axis);
        const float n = Mathf::Clamp01(position[axis]);
        // Inverts NormalizedPosition: in the same example 0.25 wants the content's low edge at
        // -25, a shift of 25 from -50.
        delta[axis] = (Min(v, axis) - n * Mathf::Max(spare, 0.0f)) - Min(c, axis);
    }
    MoveContent(delta);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    if (eventData.button != PointerEventData::InputButton::Left || !IsActiveAndEnabled()) {
        return;
    }
    // From the press, so the content keeps under the finger through the
    // drag threshold.
    const RectTransform* view = ViewRect();
    if (view && view->ScreenPointToLocal(eventData.pressPosition, lastDragPoint_)) {
        dragging_ = true;
    }
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    const RectTransform* view = ViewRect();
    Vector2 point;
    if (!dragging_ || view == nullptr || !view->ScreenPointToLocal(eventData.position, point)) {
        return;
    }
    // Points are measured in the view and not in the content, so moving the content does not
    // disturb the next difference.
    MoveContent(point - lastDragPoint_);
    // Advances even when the move was limited, so dragging back from an end moves the content at
    // once.
    lastDragPoint_ = point;
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    // Turning the wheel away from the user shows more of the content's upper
    // part; a horizontal-only view takes the wheel sideways.
    Vector2 delta = eventData.scrollDelta;
    delta.y = -delta.y;
    // On a horizontal-only view a wheel step of (0, 1) becomes (-1, 0) and moves the content left.
    // A sideways step of its own is kept.
    if (!Vertical && Horizontal && delta.x == 0) {
        delta = {delta.y, 0};
    }
    MoveContent(delta * ScrollSensitivity);
}

}  // namespace engine
