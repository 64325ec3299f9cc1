/*
 * Two layout controllers that resize their own rectangle when the layout calls their horizontal
 * and vertical setters. ContentSizeFitter asks LayoutUtility for a size on one axis at a time.
 * AspectRatioFitter recomputes the whole rectangle on both calls, from its own size or its
 * parent's.
 */
#include "engine/ui/ContentSizeFitter.h"

#include <cmath>

#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
    RectTransform* rect = GetRectTransform();
    const FitMode mode = axis == 0 ? HorizontalFit : VerticalFit;
    if (rect == nullptr || mode == FitMode::Unconstrained) {
        return;
    }
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rect, axis)
                                                : LayoutUtility::GetPreferredSize(*rect, axis);
    rect->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void AspectRatioFitter::UpdateRect() {
    RectTransform* rect = GetRectTransform();
    // The negated comparison also rejects a NaN ratio, which would pass a plain "<= 0" test.
    if (rect == nullptr || Mode == AspectMode::None || !(AspectRatio > 0) ||
        !std::isfinite(AspectRatio)) {
        return;
    }
    const Vector2 size = rect->Size();
    switch (Mode) {
        case AspectMode::WidthControlsHeight:
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.x / AspectRatio);
            return;
        case AspectMode::HeightControlsWidth:
            rect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.y * AspectRatio);
            return;
        default:
            break;
    }
    const RectTransform* parent = rect->ParentRect();
    const Vector2 parentSize = parent ? parent->Size() : Vector2::Zero();
    Vector2 wanted{parentSize.x, parentSize.x / AspectRatio};
    const bool tooTall = wanted.y > parentSize.y;
    // Starts from the parent's width and switches to its height when that suits the mode. With a
    // 400x300 parent and ratio 2, the first try is 400x200: FitInParent keeps it, EnvelopeParent
    // switches to 600x300.
    if ((Mode == AspectMode::FitInParent) == tooTall) {
        wanted = {parentSize.y * AspectRatio, parentSize.y};
    }
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetAnchoredPosition({0, 0});
    rect->SetSizeDelta(wanted - parentSize);
}

}  // namespace engine
