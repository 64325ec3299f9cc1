#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::UI {

class ActionButton;
class Joystick;

// The touch action controls of the heads-up display: the change-weapon and
// action buttons (authored), and the shooting stick and fire button that it
// offers to the interface. It takes part in checkpoints with nothing to
// save. Main thread only.
class ActionWidget final : public engine::Behaviour, public GameSave::ISaved {
public:
    engine::Ref<UI::ActionButton> ChangeWeapon;
    engine::Ref<UI::ActionButton> ActionButton;
    engine::Ref<Joystick> _ShootingJoystick;
    engine::Ref<UI::ActionButton> _FireButtom;
    int CurrentState = 0;  // authored, not read by the game

    [[nodiscard]] Joystick* ShootingJoystick() const;
    [[nodiscard]] UI::ActionButton* FireButtom() const;
    // Toggles the local player's battle mode; nothing without one.
    void ChangeBattleMode();
    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

}  // namespace Ostrel::UI
