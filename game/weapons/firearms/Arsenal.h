#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::Weapon {

// One weapon slot of an arsenal: the weapon's key in the weapon table and
// the bullets it holds.
class Equipment {
public:
    std::string Name;
    int Bullets = 0;
};

// The weapon slots a character carries and which one is current. Its slots
// and current index travel in checkpoints; after a restore (OnLoad) it
// selects the restored slot again so the carried weapon matches it.
class Arsenal final : public engine::Behaviour, public GameSave::ISaved {
public:
    // The slots, in weapon-key order (authored and saved).
    std::vector<::Ostrel::Weapon::Equipment> Equipment;

    [[nodiscard]] int CurrentWeaponIndex() const { return currentWeaponIndex_; }
    void SetCurrentWeaponIndex(int index) { currentWeaponIndex_ = index; }

    // Makes slot `index` current; a negative index is ignored. Choosing the
    // slot chosen last again does nothing more unless `force` is set.
    void ChangeWeapon(int index, bool force);
    // The slot chosen last; -1 before the first choice.
    [[nodiscard]] int ChosenSlot() const { return chosenSlot_; }

    // One frame after a restore, selects the restored slot again (forced)
    // when the arsenal has any slot.
    void OnLoad() override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    engine::Routine ReselectAfterLoad();

    int currentWeaponIndex_ = 0;
    int chosenSlot_ = -1;
};

}  // namespace Ostrel::Weapon
