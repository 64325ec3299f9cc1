#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/characters/character/IArsenal.h"
#include "game/framework/save/ISaved.h"
#include "game/weapons/firearms/AbstractWeapon.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Ostrel::Weapon {

// One weapon slot of an arsenal: the weapon's key in the weapon table and
// the bullets it holds.
class Equipment {
public:
    std::string Name;
    int Bullets = 0;
};

// The weapon slots a character carries and which one is current, beside the
// character's controller. Its slots and current index travel in
// checkpoints; after a restore (OnLoad) it selects the restored slot again so
// the carried weapon matches it. A weapon change makes the slot's weapon
// object (from the weapon table's template) under the character's child
// named kSocketRightHand, or under the character itself when it has none.
class Arsenal final : public engine::Behaviour,
                      public GameSave::ISaved,
                      public Character::IArsenal {
public:
    // The child (searched depth-first under the character) that carries the
    // weapon object.
    static constexpr const char* kSocketRightHand = "SocketRightHand";
    // The 3D sound of a weapon change.
    static constexpr const char* kChangeSound = "Weapon_change";

    // The slots, in weapon-key order (authored and saved).
    std::vector<::Ostrel::Weapon::Equipment> Equipment;
    // Raised with the new slot index on a weapon change; the change sound
    // plays only when it has listeners.
    engine::Event<int> OnWeaponChanged;
    // The slot made current when the arsenal starts (authored).
    int StartIndex = 0;

    [[nodiscard]] int SlotCount() const override { return static_cast<int>(Equipment.size()); }
    [[nodiscard]] int CurrentWeaponIndex() const override { return currentWeaponIndex_; }
    void SetCurrentWeaponIndex(int index) { currentWeaponIndex_ = index; }
    // The slot chosen last; -1 before the first choice.
    [[nodiscard]] int ChosenSlot() const { return chosenSlot_; }

    // The current slot record, or null when the current index names no slot.
    [[nodiscard]] ::Ostrel::Weapon::Equipment* CurrentEquipment();
    [[nodiscard]] bool CurrentSlot(std::string& name, int& bullets) const override;
    // The current slot's weapon object: null before the first change and
    // while the slot carries none (an empty slot, no template).
    [[nodiscard]] AbstractWeapon* CurrentWeapon() override;

    // One slot forward, wrapping. With `nonEmpty` only slots with bullets
    // count (nothing moves when none has any); with `tryPreserveType` a slot
    // of the current weapon's type is preferred. Nothing without slots.
    void NextWeapon(bool nonEmpty, bool tryPreserveType) override;
    // One slot back, wrapping. Nothing without slots.
    void PrevWeapon() override;
    // Makes slot `index` current; a negative index is ignored, an index
    // beyond the slots takes the last slot, and with no slots nothing happens
    // (a warning names the object). Choosing the slot chosen last again does
    // nothing more unless `force` is set.
    void ChangeWeapon(int index, bool force) override;

    void Show() override;
    void Hide() override;
    void ShowImmediate() override;
    void HideImmediate() override;

    // One frame after a restore, selects the restored slot again (forced)
    // when the arsenal has any slot.
    void OnLoad() override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    // The first weapon in the hand: ChangeWeapon(StartIndex) when there is
    // any slot.
    void Start() override;

private:
    engine::Routine ReselectAfterLoad();
    void DropWeapon();
    void TakeWeapon(int slot);
    [[nodiscard]] engine::Transform& Socket() const;
    void ApplyAnimationSet(const std::string& name);
    void AnnounceChange(int index);
    [[nodiscard]] int StepFrom(int index, int step, bool nonEmpty, bool sameType) const;

    int currentWeaponIndex_ = 0;
    int chosenSlot_ = -1;
    engine::Ref<engine::GameObject> weaponObject_;
    engine::Ref<AbstractWeapon> weapon_;
};

}  // namespace Ostrel::Weapon
