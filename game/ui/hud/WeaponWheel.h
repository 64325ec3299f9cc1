#pragma once

#include "engine/core/Ref.h"
#include "game/characters/controls/AbstractControl.h"

// The level's weapon wheel in its least form: an input source that is open
// while its reveal fraction is above kOpen, and while open holds a
// time-scale request (OpenTimeScale, priority 0) for its object. How the
// wheel is opened and drawn is the interface's; here it is SetReveal. It
// answers the touch controls' question whether the wheel is open
// (WeaponWheelLink::IsOpen). Main thread only.
class WeaponWheel final : public AbstractControl {
public:
    static constexpr float kOpen = 0.001f;

    // The game's speed while the wheel is open, 0..1 (authored).
    float OpenTimeScale = 0.1f;

    // The level's wheel, or null.
    [[nodiscard]] static WeaponWheel* Instance() { return instance_.Get(); }
    // The wheel is open: its reveal fraction is above kOpen.
    [[nodiscard]] bool Active() const { return reveal_ > kOpen; }
    [[nodiscard]] float Reveal() const { return reveal_; }
    // Sets the reveal fraction (clamped to 0..1); opening takes the
    // time-scale request, closing gives it back.
    void SetReveal(float reveal);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<WeaponWheel> instance_;
    float reveal_ = 0;
};
