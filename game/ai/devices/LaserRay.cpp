/*
 * Builds the one ray and layer mask that both the laser's sensor and its beam cast with, so the
 * same colliders stop both.
 */
#include "game/ai/devices/LaserRay.h"

#include <string_view>

#include "engine/physics/Physics.h"

namespace Ostrel::AI::Sensor {

engine::LayerMask LaserRay::Mask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    for (std::string_view name : {"InteractionAntiSensor", "VoiceTrigger"}) {
        const int layer = engine::Layers::NameToLayer(name);
        // A negative index stands for an unknown name and must not reach FromLayer.
        if (layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

bool LaserRay::Cast(const engine::Transform& from, engine::RaycastHit& hit) {
    const engine::Ray ray(from.Position(), from.Forward());
    return engine::Physics::Raycast(ray, hit, kLength, Mask());
}

}  // namespace Ostrel::AI::Sensor
