#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "game/framework/core/Seam.h"

namespace Ostrel::AI::Sensor {
class VisionSensor;
}

// Who of the level's watchers has an object in sight. Static queries only;
// main thread only.
class SecurityManagerUtils final : public engine::Behaviour {
public:
    // One surveillance camera: its object and its sight sensor (null when it
    // has none).
    struct CameraSight {
        engine::GameObject* camera = nullptr;
        const Ostrel::AI::Sensor::VisionSensor* sensor = nullptr;
    };

    // The level's surveillance cameras in their registry order; filled by
    // the cameras. Unfilled: no camera watches anything.
    static constinit inline Seam<std::vector<CameraSight>()> Cameras{
        "SecurityManagerUtils::Cameras", "no camera watches anything"};

    // The object of the first camera (in the cameras' order) whose sight
    // holds `object` among its targets, else the object of the first guard
    // (in AIGuardController::Instances order) whose sight does, else null.
    [[nodiscard]] static engine::GameObject* ObserverOfDeath(const engine::GameObject& object);
    // Whether ObserverOfDeath finds a watcher.
    [[nodiscard]] static bool IsObjectVisible(const engine::GameObject& object);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
