#pragma once

#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// Sizes its own rectangle to what its layout elements ask for, per axis:
// Unconstrained leaves the size alone, MinSize and PreferredSize use the
// combined min or preferred size (see LayoutUtility).
class ContentSizeFitter final : public UIBehaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode HorizontalFit = FitMode::Unconstrained;
    FitMode VerticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

private:
    void Fit(int axis);
};

// Keeps its rectangle at AspectRatio (width / height):
//   WidthControlsHeight: height = width / ratio;
//   HeightControlsWidth: width = height x ratio;
//   FitInParent / EnvelopeParent: the largest rectangle inside the parent /
//   the smallest around it, centred, anchored to the parent's whole area.
// A ratio that is not positive and finite changes nothing.
class AspectRatioFitter final : public UIBehaviour, public ILayoutSelfController {
public:
    enum class AspectMode {
        None,
        WidthControlsHeight,
        HeightControlsWidth,
        FitInParent,
        EnvelopeParent
    };

    AspectMode Mode = AspectMode::None;
    float AspectRatio = 1;

    void SetLayoutHorizontal() override { UpdateRect(); }
    void SetLayoutVertical() override { UpdateRect(); }
    void UpdateRect();

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }
};

}  // namespace engine
