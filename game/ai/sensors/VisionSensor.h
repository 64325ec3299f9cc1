#pragma once

#include <vector>

#include "engine/animation/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/ai/sensors/AbstractSensor.h"
#include "game/ai/sensors/IVisionSensor.h"
#include "game/framework/core/Seam.h"

namespace Ostrel {
class CharacterController;
namespace Environment {
class BaseContainer;
}
}  // namespace Ostrel

namespace Ostrel::AI::Sensor {

// The sight of a guard or a camera. Each sensor update scans every character
// of the level but its own (CharacterController::Instances), finds those in
// sight, runs one suspicion meter and raises what it saw on the level's
// events hub (GlobalEvents; no hub: nothing is raised).
//
// Sight of a character: its aim point ("RaycastTarget", else its origin)
// within MaxSightDistance (6 m, whatever `distance` says), inside the cone
// (IsAvailablePoint) and reached by the horizontal ray (RaycastTo) before
// anything but objects tagged "AI" blocks it; a character in a hiding place
// is never seen.
//
// The meter `Barrel` runs 0..`distance` metres: while the player, a body or
// an undiscovered body is a candidate it fills by FillSpeed (BarrelSpeed x
// the local player's light, 0..1) per second of the step's `fill` time;
// otherwise it drains by BarrelSpeed per second of the step's `elapsed` time;
// in red alert (IsRedAlert) it is full. Fill = FillMap(Barrel / distance);
// NormalizedFill = Fill x distance / min(distance, h), with h the distance to
// the nearest of the local player and the body candidates: a candidate
// reaching NormalizedFill 1 is detected. The divisor is kept at least
// kMinNearness, so a candidate at the sensor gives a large finite value, and
// a sensor whose `distance` is 0 or less has an empty meter (Fill and
// NormalizedFill 0; warned about once).
//
// Authored type "Ostrel.AI.Sensor.VisionSensor"; fields "angle" (degrees,
// the full opening), "distance" (metres), "BarrelSpeed" (metres per
// second), "FillMap" (curve on 0..1), "debug".
class VisionSensor final : public AbstractSensor, public IVisionSensor {
public:
    static constexpr float MaxSightDistance = 6.0f;
    static constexpr float NearbyDistance = 1.0f;
    static constexpr float kMinNearness = 0.01f;

    // Whether the level stands in red alert; filled by the security manager.
    static constinit inline Seam<bool()> IsRedAlert{"VisionSensor::IsRedAlert",
                                                    "false: no red alert"};

    // ---- configuration ----
    float angle = 90.0f;
    float distance = 10.0f;
    float BarrelSpeed = 1.0f;
    engine::AnimationCurve FillMap = engine::AnimationCurve::Linear(0, 0, 1, 1);
    bool debug = false;

    // ---- meter (kept between passes) ----
    float Barrel = 0.0f;
    float Fill = 0.0f;
    float NormalizedFill = 0.0f;

    // ---- results of the last pass (none / -1 when there was none) ----
    engine::Ref<engine::GameObject> FirstDetectedPlayer;
    engine::Ref<engine::GameObject> CandidateDetectedPlayer;
    engine::Ref<engine::GameObject> LastDetectedPlayer;  // never cleared
    engine::Ref<engine::GameObject> CandidateDetectedStunned;
    engine::Ref<engine::GameObject> DetectedStunned;
    engine::Ref<engine::GameObject> CandidateDetectedUnflaggedStunned;
    engine::Ref<engine::GameObject> DetectedUnflaggedStunned;
    engine::Ref<engine::GameObject> DetectMurder;
    float StunnedDist = -1.0f;
    float CandidateUnflaggedStunDist = -1.0f;
    engine::Ref<engine::GameObject> NearbyPlayer;
    float NearbyPlayerDist = -1.0f;
    engine::Ref<Environment::BaseContainer> HidingSpot;
    int SmokePoint = -1;
    // Blood results: reset by every pass, set by the guard's graph.
    int DetectedBloodPath = -1;
    int DetectedBloodSpot = -1;
    engine::Ref<engine::GameObject> DetectedBloodSpotObj;

    // The cone test: `from` is set, `point` lies within `range` metres of it
    // and the angle between its forward direction and `point` has a cosine
    // of at least `minDot`. Three-dimensional.
    [[nodiscard]] static bool IsAvailablePoint(const engine::Transform* from,
                                               const engine::Vector3& point, float minDot,
                                               float range);

    // One sight pass (see the class comment).
    void UpdateSensor(const SensorStep& step) override;

    // Clears the characters in sight and the detected player, and disables
    // the sensor; Enable switches it on again.
    void Disable();
    void Enable();
    // `obj`'s position passes the cone test of this sensor.
    [[nodiscard]] bool DetectBlood(const engine::GameObject* obj) const;

    // Cosine of half the opening.
    [[nodiscard]] float minDot() const;
    // The character carrying the sensor (never scanned), from the parents.
    [[nodiscard]] CharacterController* Character() const;
    void SetCharacter(CharacterController* character);
    // The owner controller's object.
    [[nodiscard]] engine::GameObject* Owner() const;
    // BarrelSpeed x the local player's light (0 without a local player).
    [[nodiscard]] float FillSpeed() const;
    // Whether `object` is among the characters in sight.
    [[nodiscard]] bool InSight(const engine::GameObject& object) const;
    [[nodiscard]] std::size_t DetectTargetCount() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    struct Target {
        engine::Ref<engine::GameObject> object;
        float value = 0.0f;
    };

    void ResolveOwners();
    void ResetResults();
    void Detect(CharacterController& character);
    [[nodiscard]] bool isPointInZone(const CharacterController& character,
                                     const engine::Vector3& aim, float d) const;
    void TakeBodyCandidate(CharacterController& character, float d);
    void RunMeter(const SensorStep& step, const CharacterController& player);
    void RaiseEvents(const SensorStep& step, const CharacterController& player);
    void FindSmoke();
    [[nodiscard]] engine::Vector3 AimPoint(const CharacterController& character);
    [[nodiscard]] std::vector<Target>::iterator FindTarget(const engine::GameObject& object);

    engine::Ref<CharacterController> character_;
    std::vector<Target> DetectTargets;
    bool ownersResolved_ = false;
    bool warnedDistance_ = false;
    bool warnedAim_ = false;
};

}  // namespace Ostrel::AI::Sensor
