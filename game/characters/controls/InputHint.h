#pragma once

#include "engine/core/Behaviour.h"

// Shows the hint image that suits the device in use. Its children are the
// alternatives, in this order: 0 touch without pressure, 1 touch with
// pressure, 2 a gamepad in use, 3 desktop; touch on a phone or tablet, and
// wherever the level shows its touch controls (TouchControlsSwitch). The
// hint refreshes when enabled, whenever the gamepad connection changes and
// whenever the touch controls appear or go.
class InputHint final : public engine::Behaviour {
public:
    static constexpr int kTouch = 0;
    static constexpr int kPressureTouch = 1;
    static constexpr int kGamepad = 2;
    static constexpr int kDesktop = 3;

    // Activates the child GetImageIndex() names and hides every other (all,
    // when there are fewer children).
    void RefreshHint();
    [[nodiscard]] static int GetImageIndex();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnConnectionChanged(bool connected);
};
