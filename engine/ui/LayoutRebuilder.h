#pragma once

namespace engine {

class Canvas;
class RectTransform;
class World;

// The once-per-frame layout pass (the world's Layout phase, after
// LateUpdate), for every active root canvas:
//  1. the canvas takes the screen's size;
//  2. layout elements compute their horizontal sizes bottom-up, layout
//     controllers set horizontal sizes top-down (an object's fitters before
//     its groups), then the same for the vertical axis;
//  3. every rectangle's position follows its parent's new size;
//  4. components of rectangles whose size or parent changed get
//     OnRectTransformDimensionsChange / OnTransformParentChanged.
// Sizes set in those callbacks are laid out by the next frame's pass.
class LayoutRebuilder {
public:
    LayoutRebuilder() = delete;

    static void RebuildAll(World& world);
    // One canvas's tree, now.
    static void Rebuild(Canvas& canvas);
    // The layout steps (2) for the tree under `root`, now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
};

}  // namespace engine
