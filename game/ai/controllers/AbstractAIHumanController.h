#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/controllers/AbstractAIController.h"
#include "game/ai/sensors/SensorStep.h"
#include "game/framework/core/AIAgent.h"

namespace Ostrel {
class CharacterController;
namespace AI::Sensor {
class IVisionSensor;
class SonicSensor;
class TactileSensor;
}  // namespace AI::Sensor
}  // namespace Ostrel

namespace Ostrel::AI::Controller {

// The controller of a human AI character (guards, civilians): it wires the
// character's sensors when it is created (Awake), runs their update in its
// ticks and publishes their last results as read-only properties for the
// behaviour-tree graph. The sensors and the character are looked up on
// first use and held by Ref, so a destroyed one reads as none.
//
// The sensor update (SensorUpdate) does nothing while the character is
// stunned or dead or AISensorDisable is set, and leaves LastTime alone then;
// otherwise it advances touch, then sight, then hearing by the scaled time
// since the previous update (SensorStep: the whole time for decay, at most
// SensorStep::MaxFill for what accumulates).
//
// Authored type "Ostrel.AI.Controller.AbstractAIHumanController" (abstract);
// fields "SocketSmokeEffect", "SocketBlindlessEffect",
// "EnemyFindResearchRadius", "CheckpointResearchRadius".
class AbstractAIHumanController : public AbstractAIController, public AIAgent {
public:
    // The guard stands in a smoke cloud (set and cleared by the smoke).
    bool SocketSmokeEffect = false;
    // One-tick input: a flash reached the guard; cleared after every tick.
    bool SocketBlindlessEffect = false;
    float EnemyFindResearchRadius = 4.0f;
    float CheckpointResearchRadius = 4.0f;
    // Scaled time (s) of the last sensor update.
    float LastTime = 0.0f;

    [[nodiscard]] bool AISensorDisable() const { return sensorDisable_; }
    void SetAISensorDisable(bool disable) { sensorDisable_ = disable; }

    // ---- parts (null when missing) ----
    [[nodiscard]] CharacterController* Character() const;
    [[nodiscard]] engine::GameObject* Owner() const { return &GetGameObject(); }
    [[nodiscard]] Sensor::SonicSensor* SonicSensor() const;
    [[nodiscard]] Sensor::TactileSensor* TactileSensor() const;
    // The sight sensor on the object or a child; null until one exists.
    [[nodiscard]] Sensor::IVisionSensor* VisionSensor() const;

    // ---- what the graph reads ----
    [[nodiscard]] bool IsDead() const;
    [[nodiscard]] bool IsStun() const;
    // The source of the last alarming noise, as handed over at the last
    // sensor update; none when there was none.
    [[nodiscard]] engine::Ref<engine::GameObject> NoiseSource() const;
    [[nodiscard]] bool isNoise() const { return NoiseSource().IsAlive(); }
    [[nodiscard]] engine::Ref<engine::GameObject> SignPush() const;
    [[nodiscard]] bool IsSignPush() const { return SignPush().IsAlive(); }
    [[nodiscard]] engine::Ref<engine::GameObject> SignHit() const;
    [[nodiscard]] bool IsSignHit() const { return SignHit().IsAlive(); }
    // The local player stands in smoke.
    [[nodiscard]] bool PlayerInSmoke() const;
    // Any of dead, stunned, hit, touched, noise (and, once there is sight,
    // its results).
    [[nodiscard]] bool IsSensorTriggered() const;

    // The step the sensors were last advanced by (zero before the first).
    [[nodiscard]] Sensor::SensorStep LastSensorStep() const { return lastStep_; }

protected:
    AbstractAIHumanController() = default;

    // Creation: the sensors are wired to this controller and its character.
    void Awake() override;
    // Before the first frame: the sensor clock starts now.
    void Start() override;

    // One sensor update (see the class comment).
    void SensorUpdate();
    // Called by the AI ticks around the graph's step.
    virtual void OnBeforeTick() { SensorUpdate(); }
    virtual void OnAfterTick() {}

private:
    void WireSensors();

    mutable engine::Ref<CharacterController> character_;
    mutable engine::Ref<Sensor::SonicSensor> sonic_;
    mutable engine::Ref<Sensor::TactileSensor> tactile_;
    mutable engine::Ref<engine::Component> visionComponent_;
    mutable Sensor::IVisionSensor* vision_ = nullptr;
    bool sensorDisable_ = false;
    Sensor::SensorStep lastStep_;
};

}  // namespace Ostrel::AI::Controller
