#pragma once

#include <string>

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::Character {

// A weapon as the character sees it: the weapons are built after the
// characters, so the character declares what it asks of one and the weapon
// base class implements it.
class IWeapon {
public:
    virtual ~IWeapon() = default;
    // Fires one shot with the character's spread; true when a shot was fired
    // (false while the weapon is not ready or has no bullet).
    virtual bool Fire(float characterSpread) = 0;
    // The camera-focus distance while this weapon is aimed, metres.
    [[nodiscard]] virtual float AimDistance() const = 0;
    // Whether a shot of this weapon can reach `target` now.
    [[nodiscard]] virtual bool CheckAttack(CharacterController& target) = 0;
};

// A character's arsenal as the character sees it: found as a component on
// the character's object (the weapons' Arsenal implements it).
class IArsenal {
public:
    virtual ~IArsenal() = default;
    // The number of weapon slots.
    [[nodiscard]] virtual int SlotCount() const = 0;
    [[nodiscard]] virtual int CurrentWeaponIndex() const = 0;
    // The current slot's weapon key and bullets; false without a current slot.
    [[nodiscard]] virtual bool CurrentSlot(std::string& name, int& bullets) const = 0;
    // The current slot's weapon object, or null (none chosen yet, or the slot
    // carries no weapon object).
    [[nodiscard]] virtual IWeapon* CurrentWeapon() = 0;
    virtual void NextWeapon(bool nonEmpty, bool tryPreserveType) = 0;
    virtual void PrevWeapon() = 0;
    virtual void ChangeWeapon(int index, bool force) = 0;
    // Fade the current weapon in or out; the immediate forms reselect the
    // current slot first. Nothing without a current weapon.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void ShowImmediate() = 0;
    virtual void HideImmediate() = 0;
};

}  // namespace Ostrel::Character
