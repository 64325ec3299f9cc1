#pragma once

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class RectTransform;

// Authored layout sizes of an object, winning over what its other
// components say (priority 1). -1 leaves a size to the others.
// IgnoreLayout takes the object out of its parent's layout group.
class LayoutElement final : public UIBehaviour, public ILayoutElement {
public:
    bool IgnoreLayout = false;
    float MinWidthValue = -1;
    float MinHeightValue = -1;
    float PreferredWidthValue = -1;
    float PreferredHeightValue = -1;
    float FlexibleWidthValue = -1;
    float FlexibleHeightValue = -1;
    int Priority = 1;

    [[nodiscard]] float MinWidth() const override { return MinWidthValue; }
    [[nodiscard]] float PreferredWidth() const override { return PreferredWidthValue; }
    [[nodiscard]] float FlexibleWidth() const override { return FlexibleWidthValue; }
    [[nodiscard]] float MinHeight() const override { return MinHeightValue; }
    [[nodiscard]] float PreferredHeight() const override { return PreferredHeightValue; }
    [[nodiscard]] float FlexibleHeight() const override { return FlexibleHeightValue; }
    [[nodiscard]] int LayoutPriority() const override { return Priority; }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }
};

// What the layout elements of an object say, combined (see ILayoutElement).
// Axis 0 is horizontal, 1 vertical. Preferred is at least min; flexible and
// min default to 0.
class LayoutUtility {
public:
    LayoutUtility() = delete;
    [[nodiscard]] static float GetMinSize(const RectTransform& rect, int axis);
    [[nodiscard]] static float GetPreferredSize(const RectTransform& rect, int axis);
    [[nodiscard]] static float GetFlexibleSize(const RectTransform& rect, int axis);
    // The object takes no part in its parent's layout.
    [[nodiscard]] static bool IgnoresLayout(const RectTransform& rect);
};

}  // namespace engine
