#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class AIAgent;

namespace Ostrel::AI::Sensor {

// The detecting ray of a laser tripwire (LaserRay, from this object). Every
// frame while enabled it casts once: a nearest hit on a collider whose tag
// contains "Player" makes that object FirstDetectedPlayer, any other hit
// clears it, no hit keeps it. Entering the ray (a player hit while Detected
// was clear) raises the hub's OnLaserSensorTriggered(AIOwner, player) once,
// plays "Laser_detect" at the sensor and the phrase "laser_check" of
// "GuardVoice" from the owner's object; Detected then follows whether a
// player is hit, so each crossing is reported once. Main thread only.
//
// Authored type "Ostrel.AI.Sensor.LaserSensor" (no fields; the Laser on the
// same object sets the owners before the first frame).
class LaserSensor final : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> FirstDetectedPlayer;
    // The laser's object.
    engine::Ref<engine::GameObject> Owner;
    // The ray is on the player now.
    bool Detected = false;

    // `owner` must be a component implementing AIAgent (the Laser), or null.
    void SetAIOwner(engine::Component* owner);
    [[nodiscard]] AIAgent* AIOwner() const;

    // One cast (see the class comment).
    void Sense();
    // Forgets the player in the ray (a switched-off laser sees nobody).
    void Forget();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Update() override { Sense(); }

private:
    void Report(engine::GameObject& player);

    engine::Ref<engine::Component> aiOwner_;
};

}  // namespace Ostrel::AI::Sensor
