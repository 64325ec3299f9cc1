#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "game/framework/core/SingletonScriptableObject.h"

namespace Ostrel::DB {

enum class WeaponType : std::int32_t { Firearm = 0, Grenade = 1 };

// One row of the weapon table.
struct Weapon {
    std::string Name;                          // the key arsenal slots use
    std::shared_ptr<engine::Template> prefab;  // the weapon's object template
    std::int32_t MaxBullets = 0;               // ammunition capacity
    WeaponType Type = WeaponType::Firearm;
};

// The weapon table, resource "ConfigOstrel.DB.ConfigWeapons"; reached
// through Instance().
class ConfigWeapons final : public SingletonScriptableObject<ConfigWeapons> {
public:
    std::vector<Weapon> Weapons;

    // The first weapon whose Name equals `name` (exact), or none.
    [[nodiscard]] std::optional<Weapon> GetWeapon(std::string_view name) const;
};

}  // namespace Ostrel::DB
