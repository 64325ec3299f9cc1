#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// The rectangle of an interface object, placed in its parent's rectangle.
// Units are the canvas's units (screen pixels divided by the canvas scale);
// on a screen-overlay canvas the world position of an object is in screen
// pixels with the origin at the bottom left and y up.
//
// - AnchorMin/AnchorMax: corners of the anchor area as fractions of the
//   parent's rectangle (0..1 each).
// - Pivot: the point of the rectangle that sits at its position (fractions
//   of its own size).
// - AnchoredPosition: the pivot's offset from the anchor area's reference
//   point (the anchors interpolated by the pivot).
// - SizeDelta: the size minus the anchor area's size.
// - OffsetMin/OffsetMax: the lower-left and upper-right corners' offsets from
//   the anchor corners.
// The object's Transform holds the resulting local position (z kept), its
// scale and rotation; setting the Transform's position directly moves the
// anchored position with it; when the rectangle first wakes, its anchored
// position decides the local position. A parent without a rectangle counts
// as a rectangle of size 0 at its origin.
class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left, Right, Top, Bottom };

    [[nodiscard]] Vector2 AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    [[nodiscard]] Vector2 AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    [[nodiscard]] Vector2 Pivot() const { return pivot_; }
    // Keeps the anchored position, so the rectangle moves around its pivot.
    void SetPivot(Vector2 v);
    [[nodiscard]] Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(Vector2 v);
    [[nodiscard]] Vector2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    [[nodiscard]] Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    [[nodiscard]] Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local units, relative to the pivot.
    [[nodiscard]] engine::Rect GetRect() const;
    [[nodiscard]] Vector2 Size() const { return GetRect().Size(); }
    // Size along one axis keeping the anchors (sizeDelta adjusted).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors both on the parent's edge, `inset` from it, and the size.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in world space: bottom left, top left, top right, bottom right.
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;
    // A screen point (pixels, origin bottom left) in this rectangle's local
    // space; false when the rectangle is seen edge-on (degenerate transform).
    [[nodiscard]] bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    [[nodiscard]] bool ContainsScreenPoint(Vector2 screen) const;
    // The local point of a world position (z dropped).
    [[nodiscard]] Vector2 WorldToLocal(const Vector3& world) const;

    // The parent's rectangle, or null.
    [[nodiscard]] RectTransform* ParentRect() const;
    // Writes the local position from the anchored position; used by the
    // layout pass after parents changed size.
    void ApplyPosition();
    // The layout pass's bookkeeping: true (once) when the size or the parent
    // changed since the previous call.
    [[nodiscard]] bool TakeSizeChange();
    [[nodiscard]] bool TakeParentChange();

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void Awake() override { ApplyPosition(); }

private:
    // Offset of the anchor reference point from the parent's pivot.
    [[nodiscard]] Vector2 AnchorReference() const;
    void SyncFromTransform() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    mutable Vector2 anchoredPosition_;
    mutable Vector2 written_;  // the local x, y last written to the transform
    mutable bool hasWritten_ = false;
    Vector2 notifiedSize_{-1.0f, -1.0f};
    ObjectHandle notifiedParent_;
    bool parentKnown_ = false;

    friend struct RectTransformFields;
};

}  // namespace engine
