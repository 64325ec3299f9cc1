/*
 * Finds a weapon's row by name in the loaded table and registers the table's types, including the
 * names of the weapon kinds.
 */
#include "game/framework/config/ConfigWeapons.h"

#include "engine/assets/TypeRegistry.h"
#include "game/framework/config/ConfigLookup.h"

namespace Ostrel::DB {

namespace {

const bool kRegistered = [] {
    // These pairs repeat the values of WeaponType and must change together with the enum.
    engine::RegisterEnum<WeaponType>("Ostrel.DB.WeaponType", {{"Firearm", 0}, {"Grenade", 1}});
    engine::RegisterType<Weapon>("Ostrel.DB.Weapon")
        .Field("Name", &Weapon::Name)
        .Field("prefab", &Weapon::prefab)
        .Field("MaxBullets", &Weapon::MaxBullets)
        .Field("Type", &Weapon::Type);
    engine::RegisterType<ConfigWeapons>("Ostrel.DB.ConfigWeapons")
        .Field("Weapons", &ConfigWeapons::Weapons);
    return true;
}();

}  // namespace

std::optional<Weapon> ConfigWeapons::GetWeapon(std::string_view name) const {
    // Names are compared exactly, so case counts. With duplicate names the earlier row wins, and
    // changes to the returned copy do not reach the table.
    return FirstMatch(Weapons, [&](const Weapon& w) { return w.Name == name; });
}

}  // namespace Ostrel::DB
