#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"

// The touch interface's see-through button: pressed starts the view,
// released stops it. It fades in (towards opacity 1) while the level allows
// the view and out (towards 0) while HologramManager is Locked, closing
// 4 x the unscaled frame time of the gap each frame, and takes touches only
// while not locked. Needs a canvas group on its object (without one: a
// warning naming the object, and the button only relays presses). Main
// thread only.
class HologramButton final : public engine::Behaviour,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    static constexpr float FadeRate = 4.0f;

    engine::Ref<engine::CanvasGroup> _CanvasGroup;
    float _TargetAplha = 0.0f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;
};
