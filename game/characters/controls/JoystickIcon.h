#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CanvasGroup;
}

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::UI {

// Fades the canvas group on its object (transparent at first) towards 1
// while Shown answers true for the local player, towards 0 otherwise, by
// unscaled frame time x 10 per frame (clamped to 1), so it fades while the
// game is paused too. Nothing happens while there is no local player or no
// canvas group.
class JoystickIcon : public engine::Behaviour {
public:
    static constexpr float kFadeSpeed = 10.0f;

    [[nodiscard]] virtual bool Shown(CharacterController& player) const = 0;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::CanvasGroup> group_;
};

// The silent-kill icon: shown while the player can kill silently.
class SilentKillJoystickIcon final : public JoystickIcon {
public:
    [[nodiscard]] bool Shown(CharacterController& player) const override;
};

// The interaction icon: shown while the player has a selected object.
class InteractJoystickIcon final : public JoystickIcon {
public:
    [[nodiscard]] bool Shown(CharacterController& player) const override;
};

// The aim stick's knob: shown while the player holds a weapon or has a
// silent-kill target.
class AimJoystickHandle final : public JoystickIcon {
public:
    [[nodiscard]] bool Shown(CharacterController& player) const override;
};

}  // namespace Ostrel::UI
