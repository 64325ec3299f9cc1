#pragma once

#include "engine/core/LiveList.h"
#include "engine/core/math/Vector2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

// The root of a tree of widgets drawn over the screen (screen overlay; the
// only kind here: world-anchored widgets are screen widgets that game code
// places through its camera). The canvas keeps its rectangle at the screen's
// size (Device::ScreenWidth/ScreenHeight) divided by its scale, centred on
// the screen, so children's world positions are screen pixels.
//
// Scale: ConstantPixelSize uses ScaleFactor; ScaleWithScreenSize compares the
// screen with ReferenceResolution, blending the width and height ratios in
// log space by MatchWidthOrHeight (0 width, 1 height):
//   scale = 2 ^ lerp(log2(w / refW), log2(h / refH), match).
// A canvas below another canvas is part of that canvas and does not size
// itself. Canvases draw and take pointer hits by SortingOrder, higher on top.
class Canvas final : public UIBehaviour, public LiveInstance<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

    ScaleMode UiScaleMode = ScaleMode::ConstantPixelSize;
    float ScaleFactor = 1;
    Vector2 ReferenceResolution{800, 600};
    float MatchWidthOrHeight = 0;
    int SortingOrder = 0;

    // This canvas is below no other canvas.
    [[nodiscard]] bool IsRootCanvas() const;
    // The root canvas above `object` (or on it), or null.
    [[nodiscard]] static Canvas* RootCanvasOf(const GameObject& object);
    // Scale of the canvas for the current screen.
    [[nodiscard]] float ComputeScale() const;
    // Sizes and places a root canvas for the current screen now (the layout
    // pass does it every frame).
    void UpdateScreenRect();

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    void Awake() override;
    void OnEnable() override;
};

}  // namespace engine
