#pragma once

#include <vector>

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextGenerator.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

// Places the active children of its object (those not ignoring layout) in
// a row (horizontal) or a column (vertical, top to bottom), inside the
// padding and with Spacing between them.
// - ChildControlWidth/Height: the group sets the children's sizes on that
//   axis from their min, preferred and flexible sizes; otherwise children
//   keep their sizes and are only placed.
// - ChildForceExpandWidth/Height: every child counts as flexible (at least
//   1) on that axis, so spare room is shared out.
// Along the layout axis children get min size when the group is at its
// total min, preferred at its total preferred (interpolated between), and
// the room beyond preferred goes to the flexible children in proportion;
// without flexible children the row is placed by ChildAlignment. Across the
// axis each child fills the inner size within its min and (flexible: the
// whole inner size; else preferred) and is aligned by ChildAlignment.
// Children are anchored at the parent's top-left corner.
// The group is a layout element too: its sizes are the children's totals.
class LayoutGroup : public UIBehaviour, public ILayoutElement, public ILayoutController {
public:
    int PaddingLeft = 0;
    int PaddingRight = 0;
    int PaddingTop = 0;
    int PaddingBottom = 0;
    float Spacing = 0;
    TextAnchor ChildAlignment = TextAnchor::UpperLeft;
    bool ChildControlWidth = false;
    bool ChildControlHeight = false;
    bool ChildForceExpandWidth = true;
    bool ChildForceExpandHeight = true;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    [[nodiscard]] float MinWidth() const override { return totalMin_[0]; }
    [[nodiscard]] float PreferredWidth() const override { return totalPreferred_[0]; }
    [[nodiscard]] float FlexibleWidth() const override { return totalFlexible_[0]; }
    [[nodiscard]] float MinHeight() const override { return totalMin_[1]; }
    [[nodiscard]] float PreferredHeight() const override { return totalPreferred_[1]; }
    [[nodiscard]] float FlexibleHeight() const override { return totalFlexible_[1]; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    explicit LayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    [[nodiscard]] std::vector<RectTransform*> Children() const;
    void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                       float& flexible) const;
    void CalcAlongAxis(int axis);
    void SetChildrenAlongAxis(int axis);
    [[nodiscard]] float Padding(int axis) const;
    [[nodiscard]] float StartPadding(int axis) const;
    [[nodiscard]] float Alignment(int axis) const;
    [[nodiscard]] float StartOffset(int axis, float requiredWithoutPadding) const;
    static void SetChildAlongAxis(RectTransform& child, int axis, float position, float size);
    static void PlaceChildAlongAxis(RectTransform& child, int axis, float position);

    bool vertical_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalLayoutGroup final : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup final : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace engine
