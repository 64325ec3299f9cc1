#pragma once

#include "game/framework/core/SingletonBehaviour.h"

// The persistent interface event system, made once from the template
// "Prefabs/EventSystem" and kept for the whole run.
class CommonEventSystem final : public SingletonBehaviour<CommonEventSystem> {
public:
    // The drag threshold in millimetres on the screen.
    float pixelDragThresholdMM = 2.0f;

    // When no instance exists: copies the template, keeps the copy for the
    // whole run, makes the engine::EventSystem on the copy's root the current
    // one (enabling it when it was authored disabled) and gives it
    // DragThresholdPixels(pixelDragThresholdMM, screen dpi) as its
    // PixelDragThreshold. Later calls find the kept one and do nothing. A
    // missing template, or one without a CommonEventSystem or an event
    // system, is a warning naming it.
    static void Initialize();

    // round(mm * dpi / 25.4), halves to even; 0 for a screen of unknown
    // density (0 dpi).
    [[nodiscard]] static int DragThresholdPixels(float millimetres, float dpi);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
