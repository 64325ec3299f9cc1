#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/characters/character/IArsenal.h"

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::Weapon {

class Arsenal;

// The base of every weapon object a character carries. The arsenal that
// makes it tells it its owner, its slot and the slot's table name; a shot
// uses one bullet of that slot. Fire answers false while the weapon is not
// ready (FireRate seconds of game time since the last shot) or the slot has
// no bullet; otherwise the weapon kind performs the shot (Shoot). A weapon
// with no arsenal has no bullets.
class AbstractWeapon : public engine::Behaviour, public Character::IWeapon {
public:
    // The statistics event counted for each shot of the local player's
    // weapon, followed by the weapon's table name.
    static constexpr const char* kUsedEvent = "WeaponUsed";

    // Minimum seconds of game time between shots (0: every call may fire).
    float FireRate = 0.3f;
    // The camera-focus distance while this weapon is aimed, metres.
    float aimDistance = 5.0f;
    // The animation set (AnimationConfig.WeaponAnimations) the carrier's
    // animation takes with this weapon; empty: the slot's table name.
    std::string AnimationSet;

    bool Fire(float characterSpread) override;
    [[nodiscard]] float AimDistance() const override { return aimDistance; }
    // The base weapon can always reach its target.
    [[nodiscard]] bool CheckAttack(CharacterController& target) override;

    // Set by the arsenal when it makes the weapon.
    void Attach(CharacterController* owner, Arsenal* arsenal, int slot, std::string tableName);
    // The carrying character, or null.
    [[nodiscard]] CharacterController* Owner() const;
    [[nodiscard]] const std::string& TableName() const { return tableName_; }
    // Game time of the last shot; negative before the first.
    [[nodiscard]] double LastFireTime() const { return lastFireTime_; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    // Performs one shot; true when it was fired. The base does nothing more.
    virtual bool Shoot(float characterSpread);

private:
    [[nodiscard]] bool Ready() const;
    bool UseBullet();

    double lastFireTime_ = -1.0;
    engine::Ref<CharacterController> owner_;
    engine::Ref<Arsenal> arsenal_;
    int slot_ = -1;
    std::string tableName_;
};

}  // namespace Ostrel::Weapon
