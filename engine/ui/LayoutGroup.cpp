/*
 * Lays out children in a row or a column in two passes per axis. CalcAlongAxis sums or maximises
 * the children's sizes into totals, and SetChildrenAlongAxis then shares out the actual size using
 * those totals. The calculation for an axis must therefore run before the placement on that axis,
 * or stale totals are used. Both passes take their children from Children and their sizes from
 * GetChildSizes, so they agree on who takes part and how large each one is.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    const GameObject& self = GetGameObject();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        GameObject& child = self.Child(i);
        auto* rect = child.GetComponent<RectTransform>();
        if (rect && child.ActiveInHierarchy() && !LayoutUtility::IgnoresLayout(*rect)) {
            out.push_back(rect);
        }
    }
    return out;
}

float LayoutGroup::Padding(int axis) const {
    return static_cast<float>(axis == 0 ? PaddingLeft + PaddingRight : PaddingTop + PaddingBottom);
}

float LayoutGroup::StartPadding(int axis) const {
    return static_cast<float>(axis == 0 ? PaddingLeft : PaddingTop);
}

// The enum is read as a 3 x 3 grid, row by row, so its order matters: value 5 gives column 2 and
// row 1, hence 1.0 horizontally and 0.5 vertically.
float LayoutGroup::Alignment(int axis) const {
    const int a = static_cast<int>(ChildAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::StartOffset(int axis, float requiredWithoutPadding) const {
    const float required = requiredWithoutPadding + Padding(axis);
    const RectTransform* rect = GetRectTransform();
    const float available = rect ? rect->Size()[axis] : 0.0f;
    // With 200 available, padding of 10 on both sides and 80 required, 100 is left over; centred,
    // the content starts at 10 + 50 = 60. If the content is too large the leftover is negative and
    // it overflows according to the alignment.
    return StartPadding(axis) + (available - required) * Alignment(axis);
}

void LayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                float& flexible) const {
    const bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool expand = axis == 0 ? ChildForceExpandWidth : ChildForceExpandHeight;
    // A child whose size is not controlled reports its current size as both minimum and preferred,
    // so it cannot be squeezed.
    if (!control) {
        min = child.SizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Expansion applies to uncontrolled children too: their slot grows while they keep their size.
    if (expand) {
        flexible = std::max(flexible, 1.0f);
    }
}

void LayoutGroup::CalcAlongAxis(int axis) {
    const float padding = Padding(axis);
    // True when the axis runs across the stacking direction, such as the width in a vertical
    // group. There the largest child decides; along the direction the sizes add up.
    const bool across = vertical_ != (axis == 1);
    float totalMin = padding;
    float totalPreferred = padding;
    float totalFlexible = 0;
    const auto children = Children();
    for (const RectTransform* child : children) {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
        GetChildSizes(*child, axis, min, preferred, flexible);
        if (across) {
            totalMin = std::max(min + padding, totalMin);
            totalPreferred = std::max(preferred + padding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + Spacing;
            totalPreferred += preferred + Spacing;
            totalFlexible += flexible;
        }
    }
    // Every child added one spacing, but gaps lie only between them. Three children of 20 with
    // spacing 5 and padding 10 give 10 + 75 - 5 = 80.
    if (!across && !children.empty()) {
        totalMin -= Spacing;
        totalPreferred -= Spacing;
    }
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = std::max(totalMin, totalPreferred);
    totalFlexible_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float position, float size) {
    child.SetInsetAndSizeFromParentEdge(
        axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, position, size);
}

void LayoutGroup::PlaceChildAlongAxis(RectTransform& child, int axis, float position) {
    SetChildAlongAxis(child, axis, position, child.SizeDelta()[axis]);
}

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const float size = rect->Size()[axis];
    const bool control = axis == 0 ? ChildControlWidth : ChildControlHeight;
    const bool across = vertical_ != (axis == 1);
    const float alignment = Alignment(axis);
    const auto children = Children();
    if (across) {
        const float inner = size - Padding(axis);
        for (RectTransform* child : children) {
            float min = 0;
            float preferred = 0;
            float flexible = 0;
            GetChildSizes(*child, axis, min, preferred, flexible);
            // With a size of 100 and an inner size of 80, a child with minimum 20 and preferred 50
            // gets 50, or 80 if it is flexible. The minimum holds even when it exceeds the inner
            // size.
            const float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = StartOffset(axis, required);
            if (control) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                const float offset = (required - child->SizeDelta()[axis]) * alignment;
                PlaceChildAlongAxis(*child, axis, start + offset);
            }
        }
        return;
    }
    float position = StartPadding(axis);
    float flexibleMultiplier = 0;
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        // Spare space either moves the whole block by the alignment, when no child is flexible, or
        // is divided by weight: 60 spare over a total weight of 3 gives a child of weight 2
        // another 40.
        if (totalFlexible_[axis] == 0) {
            position = StartOffset(axis, totalPreferred_[axis] - Padding(axis));
        } else {
            flexibleMultiplier = surplus / totalFlexible_[axis];
        }
    }
    // Between the two totals all children grow by the same fraction: with totals 100 and 200 and a
    // size of 150 it is 0.5, so a child ranging from 20 to 60 gets 40. Below the minimum total it
    // stays 0 and the children overflow.
    float minToPreferred = 0;
    if (totalMin_[axis] != totalPreferred_[axis]) {
        minToPreferred =
            Mathf::Clamp01((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]));
    }
    for (RectTransform* child : children) {
        float min = 0;
        float preferred = 0;
        float flexible = 0;
        GetChildSizes(*child, axis, min, preferred, flexible);
        const float childSize =
            Mathf::Lerp(min, preferred, minToPreferred) + flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*child, axis, position, childSize);
        } else {
            // An uncontrolled child keeps its size and is aligned within its slot. The position
            // still advances by the slot, so the following children do not depend on the child's
            // own size.
            const float offset = (childSize - child->SizeDelta()[axis]) * alignment;
            PlaceChildAlongAxis(*child, axis, position + offset);
        }
        position += childSize + Spacing;
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    CalcAlongAxis(0);
}

void LayoutGroup::CalculateLayoutInputVertical() {
    CalcAlongAxis(1);
}

void LayoutGroup::SetLayoutHorizontal() {
    SetChildrenAlongAxis(0);
}

void LayoutGroup::SetLayoutVertical() {
    SetChildrenAlongAxis(1);
}

}  // namespace engine
