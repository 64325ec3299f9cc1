/*
 * Gates each shot behind the cooldown and the ammunition, then hands it to the virtual Shoot.
 * Attach must run first: until it supplies the arsenal and slot, Fire returns false. Bullets are
 * counted in the arsenal's slot, so destroying and remaking the weapon object loses none.
 */
#include "game/weapons/firearms/AbstractWeapon.h"

#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/progress/Statistics.h"
#include "game/weapons/firearms/Arsenal.h"

namespace Ostrel::Weapon {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AbstractWeapon>("Ostrel.Weapon.AbstractWeapon")
        .Base<engine::Behaviour>()
        .Field("FireRate", &AbstractWeapon::FireRate)
        .Field("AnimationSet", &AbstractWeapon::AnimationSet)
        .Field("AimDistance", &AbstractWeapon::aimDistance);
    return true;
}();

}  // namespace

bool AbstractWeapon::Fire(float characterSpread) {
    // The order matters: UseBullet spends the bullet as it checks, so testing it before Ready
    // would lose one on each call made during the cooldown.
    if (!Ready() || !UseBullet()) {
        return false;
    }
    lastFireTime_ = engine::Time::CurrentTimeAsDouble();
    const CharacterController* owner = Owner();
    if (owner != nullptr && owner->IsLocalPlayer()) {
        Statistics::CustomEvent(std::string(kUsedEvent) + tableName_);
    }
    return Shoot(characterSpread);
}

bool AbstractWeapon::CheckAttack(CharacterController& /*target*/) {
    return true;
}

bool AbstractWeapon::Shoot(float /*characterSpread*/) {
    return true;
}

void AbstractWeapon::Attach(CharacterController* owner, Arsenal* arsenal, int slot,
                            std::string tableName) {
    owner_ = owner;
    arsenal_ = arsenal;
    slot_ = slot;
    tableName_ = std::move(tableName);
}

CharacterController* AbstractWeapon::Owner() const {
    return owner_.Get();
}

bool AbstractWeapon::Ready() const {
    // With FireRate 0.3, a shot at 10.0 s allows the next from about 10.3 s; the initial -1.0 lets
    // the first through at once.
    return lastFireTime_ < 0 || engine::Time::CurrentTimeAsDouble() - lastFireTime_ >= FireRate;
}

bool AbstractWeapon::UseBullet() {
    Arsenal* arsenal = arsenal_.Get();
    // Checked on each shot because the slot list is public and may shrink after Attach.
    if (arsenal == nullptr || slot_ < 0 || slot_ >= arsenal->SlotCount()) {
        return false;
    }
    Equipment& slot = arsenal->Equipment[static_cast<std::size_t>(slot_)];
    if (slot.Bullets <= 0) {
        return false;
    }
    --slot.Bullets;
    return true;
}

}  // namespace Ostrel::Weapon
