/*
 * Computes a rectangle from its anchors, pivot and size delta, and keeps the anchored position in
 * step with the Transform's local position. GetRect works the size out anew through the chain of
 * parents on each call. Setters follow one order: take in a direct move of the Transform, change
 * the field, then write the local position back. A setter writes only its own object's Transform,
 * so children follow a resized parent when ApplyPosition runs on them, as in the layout pass.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

RectTransform* UIBehaviour::GetRectTransform() const {
    return GetComponent<RectTransform>();
}

RectTransform* RectTransform::ParentRect() const {
    Transform* parent = GetTransform().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::GetRect() const {
    Vector2 parentSize;
    if (const RectTransform* parent = ParentRect()) {
        parentSize = parent->GetRect().Size();
    }
    const Vector2 size{parentSize.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       parentSize.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// For a parent 200 wide with its pivot at 0.5, p.x is -100. Anchors 0 and 1 with an own pivot of
// 0.25 give a fraction of 0.25, so the reference x is -100 + 50 = -50.
Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    if (parent == nullptr) {
        return Vector2::Zero();
    }
    const Rect p = parent->GetRect();
    const Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                    anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {p.x + p.width * a.x, p.y + p.height * a.y};
}

void RectTransform::SyncFromTransform() const {
    const Vector3 local = GetTransform().LocalPosition();
    // A local position that differs from the last one written means the Transform was moved
    // directly, and the anchored position is recomputed from it. Before the first write there is
    // nothing to compare with, so the anchored position stands. A change of z alone is ignored.
    if (hasWritten_ && (local.x != written_.x || local.y != written_.y)) {
        const Vector2 ref = AnchorReference();
        anchoredPosition_ = {local.x - ref.x, local.y - ref.y};
        written_ = {local.x, local.y};
    }
}

void RectTransform::ApplyPosition() {
    SyncFromTransform();
    const Vector2 ref = AnchorReference();
    // Starts from the current local position so that z survives the write.
    Vector3 local = GetTransform().LocalPosition();
    local.x = ref.x + anchoredPosition_.x;
    local.y = ref.y + anchoredPosition_.y;
    GetTransform().SetLocalPosition(local);
    written_ = {local.x, local.y};
    hasWritten_ = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    SyncFromTransform();
    anchoredPosition_ = v;
    ApplyPosition();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // Must run before the anchor changes, because a direct move is converted with the reference
    // point of the anchors now in place.
    SyncFromTransform();
    anchorMin_ = v;
    ApplyPosition();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    SyncFromTransform();
    anchorMax_ = v;
    ApplyPosition();
}

void RectTransform::SetPivot(Vector2 v) {
    SyncFromTransform();
    pivot_ = v;
    ApplyPosition();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    SyncFromTransform();
    sizeDelta_ = v;
    ApplyPosition();
}

Vector2 RectTransform::OffsetMin() const {
    const Vector2 p = AnchoredPosition();
    // An anchored x of 10, a size delta of 100 and a pivot of 0.5 give an offset of -40 here and
    // 60 in OffsetMax.
    return {p.x - sizeDelta_.x * pivot_.x, p.y - sizeDelta_.y * pivot_.y};
}

Vector2 RectTransform::OffsetMax() const {
    const Vector2 p = AnchoredPosition();
    return {p.x + sizeDelta_.x * (1 - pivot_.x), p.y + sizeDelta_.y * (1 - pivot_.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves the lower-left corner and leaves the upper-right one fixed. With x at 10, size delta
    // 100 and pivot 0.5, going from -40 to -20 gives an offset of 20, a size delta of 80 and an x
    // of 20, so OffsetMax stays at 60.
    const Vector2 offset = v - OffsetMin();
    SyncFromTransform();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2{offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y)};
    ApplyPosition();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    // The mirror case: the size grows by the offset and the pivot moves by its own share of it,
    // which keeps the lower-left corner in place.
    const Vector2 offset = v - OffsetMax();
    SyncFromTransform();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2{offset.x * pivot_.x, offset.y * pivot_.y};
    ApplyPosition();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    Vector2 parentSize;
    if (const RectTransform* parent = ParentRect()) {
        parentSize = parent->GetRect().Size();
    }
    Vector2 delta = sizeDelta_;
    // Solves GetRect's size formula for the delta: a size of 110 in a parent 200 wide with anchors
    // 0.25 and 0.75 needs 110 - 100 = 10. The other axis keeps its delta.
    delta[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    SyncFromTransform();
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // Places the pivot so that the near edge lies `inset` inside the parent. For inset 10, size 50
    // and pivot 0.5 this is 35 from the left edge or -35 from the right one.
    anchoredPosition_[axis] =
        end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    ApplyPosition();
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.XMin(), r.YMin(), 0}), t.TransformPoint({r.XMin(), r.YMax(), 0}),
            t.TransformPoint({r.XMax(), r.YMax(), 0}), t.TransformPoint({r.XMax(), r.YMin(), 0})};
}

bool RectTransform::ScreenPointToLocal(Vector2 screen, Vector2& local) const {
    // Overlay canvases lie in the z = 0 plane facing the viewer; a point on
    // the screen maps through the inverse of the object's transform.
    const Vector3 p = GetTransform().InverseTransformPoint({screen.x, screen.y, 0});
    // On failure `local` is left unchanged.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return false;
    }
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenPointToLocal(screen, local)) {
        return false;
    }
    const Rect r = GetRect();
    // Closed on every edge so that widgets touching the screen edges take
    // points on those edges.
    return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Vector2 RectTransform::WorldToLocal(const Vector3& world) const {
    const Vector3 p = GetTransform().InverseTransformPoint(world);
    return {p.x, p.y};
}

// The stored size starts at (-1, -1), so the first call reports an ordinary size as a change.
bool RectTransform::TakeSizeChange() {
    const Vector2 size = Size();
    if (size.x == notifiedSize_.x && size.y == notifiedSize_.y) {
        return false;
    }
    notifiedSize_ = size;
    return true;
}

bool RectTransform::TakeParentChange() {
    Transform* parent = GetTransform().Parent();
    const ObjectHandle now = parent ? parent->GetGameObject().Handle() : ObjectHandle{};
    // The first call only records the parent, so an object's initial parent is not reported as a
    // change. Having no parent is stored as a default handle.
    if (!parentKnown_) {
        parentKnown_ = true;
        notifiedParent_ = now;
        return false;
    }
    if (now == notifiedParent_) {
        return false;
    }
    notifiedParent_ = now;
    return true;
}

}  // namespace engine
