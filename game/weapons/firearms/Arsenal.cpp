#include "game/weapons/firearms/Arsenal.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"

namespace Ostrel::Weapon {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Ostrel::Weapon::Equipment>("Ostrel.Weapon.Equipment")
        .Field("Name", &Equipment::Name, engine::kAuthored | engine::kSaved)
        .Field("Bullets", &Equipment::Bullets, engine::kAuthored | engine::kSaved);
    engine::RegisterType<Arsenal>("Ostrel.Weapon.Arsenal")
        .Base<engine::Behaviour>()
        .Field("Equipment", &Arsenal::Equipment,
               engine::kAuthored | engine::kSaved | engine::kStoredAsArray)
        .Property("CurrentWeaponIndex", &Arsenal::CurrentWeaponIndex,
                  &Arsenal::SetCurrentWeaponIndex, engine::kSaved);
    return true;
}();

}  // namespace

void Arsenal::ChangeWeapon(int index, bool force) {
    if (index < 0) {
        return;
    }
    currentWeaponIndex_ = index;
    if (index == chosenSlot_ && !force) {
        return;
    }
    chosenSlot_ = index;
    engine::Debug::LogDebugFormat("{0}: weapon slot {1} selected", Name(), index);
}

void Arsenal::OnLoad() {
    StartRoutine(ReselectAfterLoad());
}

engine::Routine Arsenal::ReselectAfterLoad() {
    co_await engine::NextFrame{};
    if (!Equipment.empty()) {
        ChangeWeapon(CurrentWeaponIndex(), true);
    }
}

}  // namespace Ostrel::Weapon
