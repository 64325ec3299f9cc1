/*
 * Writes a bullet's flight distance through the type registry, by type and field name, so this
 * code needs no bullet header. The first component that fits is written and ends the search.
 */
#include "game/ai/devices/BulletFlight.h"

#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace Ostrel::AI {

namespace {

constexpr std::string_view kBulletType = "Ostrel.Weapon.SimpleBullet";
constexpr std::string_view kDistanceField = "dist";

}  // namespace

bool SetBulletDistance(engine::GameObject& bullet, float metres) {
    for (const std::unique_ptr<engine::Component>& component : bullet.Components()) {
        const engine::Described described = engine::Describe(*component);
        if (described.type == nullptr || !described.type->IsA(kBulletType)) {
            continue;
        }
        const engine::TypeDescription::FieldAt at =
            described.type->LocateField(kDistanceField, described.address);
        // The kind is checked because the cast below would otherwise write a float over a field of
        // another type.
        if (at.field == nullptr || at.field->type->kind != engine::ValueKind::Float) {
            continue;
        }
        *static_cast<float*>(at.address) = metres;
        return true;
    }
    return false;
}

}  // namespace Ostrel::AI
