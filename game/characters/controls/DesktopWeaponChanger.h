#pragma once

#include "game/characters/controls/AbstractControl.h"

// Weapon changes from the keyboard and the mouse wheel, for the local
// player's arsenal, whatever the gamepad; raises no actions. Tab or the
// wheel up: the next slot (wrapping); the wheel down: the previous one; a
// held number key "1" .. "9": that slot, chosen once (holding the key does
// not choose it again). Slots past the ninth have no key.
class DesktopWeaponChanger final : public AbstractControl {
public:
    static constexpr int kNumberKeys = 9;

protected:
    void Update() override;
};
