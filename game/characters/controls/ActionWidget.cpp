/*
 * Hands out the touch controls wired up in authored data and passes a battle mode toggle on to the
 * local player. The two getters resolve their references at each call and return null when nothing
 * is set.
 */
#include "game/characters/controls/ActionWidget.h"

#include "engine/assets/TypeRegistry.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/ActionButton.h"
#include "game/characters/controls/Joystick.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    // The key strings are independent of the member names: "ShootingJoystick" fills
    // _ShootingJoystick and "FireButtom" fills _FireButtom. Changing a key changes the name the
    // field is registered under.
    engine::RegisterType<ActionWidget>("Ostrel.UI.ActionWidget")
        .Base<engine::Behaviour>()
        .Field("ChangeWeapon", &ActionWidget::ChangeWeapon, engine::kAuthored)
        .Field("ActionButton", &ActionWidget::ActionButton, engine::kAuthored)
        .Field("ShootingJoystick", &ActionWidget::_ShootingJoystick, engine::kAuthored)
        .Field("FireButtom", &ActionWidget::_FireButtom, engine::kAuthored)
        .Field("CurrentState", &ActionWidget::CurrentState, engine::kAuthored);
    return true;
}();

}  // namespace

Joystick* ActionWidget::ShootingJoystick() const {
    return _ShootingJoystick.Get();
}

UI::ActionButton* ActionWidget::FireButtom() const {
    return _FireButtom.Get();
}

void ActionWidget::ChangeBattleMode() {
    if (CharacterController* player = CharacterController::LocalPlayer()) {
        player->ToggleBattleMode();
    }
}

}  // namespace Ostrel::UI
