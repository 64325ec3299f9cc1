#pragma once

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/RaycastHit.h"

namespace Ostrel::AI::Sensor {

// The ray a laser tripwire detects and draws with: from the transform's
// position along its forward axis, kLength metres, against every layer but
// "InteractionAntiSensor" and "VoiceTrigger", nearest hit only.
struct LaserRay {
    static constexpr float kLength = 1000.0f;

    // The layers the ray meets (a layer name the project lacks excludes
    // nothing).
    [[nodiscard]] static engine::LayerMask Mask();
    // The nearest hit into `hit`; false (and `hit` emptied) without one.
    [[nodiscard]] static bool Cast(const engine::Transform& from, engine::RaycastHit& hit);
};

}  // namespace Ostrel::AI::Sensor
