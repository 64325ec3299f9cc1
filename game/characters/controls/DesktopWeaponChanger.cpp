/*
 * Polls Tab, the wheel and the number keys in Update and turns them into slot changes on the local
 * player's arsenal, doing nothing while there is no player or no arsenal.
 */
#include "game/characters/controls/DesktopWeaponChanger.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/input/Input.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DesktopWeaponChanger>("DesktopWeaponChanger").Base<AbstractControl>();
    return true;
}();

// Relies on the digit key codes being consecutive: slot 0 gives Alpha1 and slot 8 gives Alpha1 +
// 8.
engine::KeyCode NumberKey(int slot) {
    return static_cast<engine::KeyCode>(static_cast<int>(engine::KeyCode::Alpha1) + slot);
}

}  // namespace

void DesktopWeaponChanger::Update() {
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    Ostrel::Character::IArsenal* arsenal = player != nullptr ? player->Arsenal() : nullptr;
    if (arsenal == nullptr) {
        return;
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::Tab)) {
        arsenal->NextWeapon(false, false);
    }
    const float wheel = engine::Input::GetAxis("Mouse ScrollWheel");
    if (wheel > 0.0f) {
        arsenal->NextWeapon(false, false);
    } else if (wheel < 0.0f) {
        arsenal->PrevWeapon();
    }
    // With 4 slots only keys 1 to 4 are polled; with 12 slots the count stops at 9.
    const int keyed = std::min(arsenal->SlotCount(), kNumberKeys);
    for (int slot = 0; slot < keyed; ++slot) {
        if (engine::Input::GetKey(NumberKey(slot)) && arsenal->CurrentWeaponIndex() != slot) {
            arsenal->ChangeWeapon(slot, false);
        }
    }
}
