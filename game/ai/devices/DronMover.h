#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class Random;
}

namespace Ostrel::AI::Controller {

// Flies a drone along a circle of 4 m radius, 0.5 m above its centre
// TargetPos (which stands 0.1 m above the floor), pulled 0.15 m back towards
// the centre so that a drone near a wall stays clear of it (a ray from the
// centre to the circle point stops at what it meets; what stands beyond the
// circle point does not count). Every 5 s it draws a
// new flight speed in [0, ConfigSpeed] and a new circling factor in [-2, 2]
// (never closer to 0 than 0.2), and eases towards them; the body turns to
// face the centre. Within 0.1 m of its point the drone does not move.
//
// Draws come from the run's shared seeded generator (or the one given to
// UseRandom), so runs repeat. No detection, event or terminal link belongs
// to the drone.
//
// Authored type "Ostrel.AI.Controller.DronMover"; the fields below by their
// names ("Group" is carried, not read).
class DronMover final : public engine::Behaviour {
public:
    static constexpr float kRadius = 4.0f;
    static constexpr float kLift = 0.5f;
    static constexpr float kCentreHeight = 0.1f;
    static constexpr float kWallClearance = 0.15f;
    static constexpr float kArrived = 0.1f;
    static constexpr float kDrawPeriod = 5.0f;

    std::int32_t Group = 4;
    float ConfigSpeed = 2.0f;
    float Speed = 3.0f;
    engine::Ref<engine::Transform> Body;
    engine::Vector3 TargetPos;
    float UpdateSpeedTimer = 0.0f;
    float RandomSpeed = 1.0f;
    float RandomNap = 1.0f;
    float NeedNap = 1.0f;
    float SpeedRotation = 2.0f;
    float DronTimer = 0.0f;
    engine::Vector3 NeedPosition;

    // Moves the centre to (destination.x, 0.1, destination.z); the other
    // arguments are accepted and not used.
    void MoveToDestination(const engine::Vector3& destination, float speedMult, float stopDistance);

    // A circling factor drawn in [-2, 2] as the mover keeps it: a draw in
    // (0, 0.2) becomes a uniform draw in [0.2, 2], one in (-0.2, 0) a draw in
    // [-2, -0.2]; any other draw stays.
    [[nodiscard]] static float RedrawNap(float draw, engine::Random& random);
    // The point of the circle for the phase angle `a` (radians) around
    // `centre`, pulled back by the clearance: what NeedPosition becomes
    // without an obstacle (or with the ray's hit point `onCircle` when one
    // is given).
    [[nodiscard]] static engine::Vector3 PullBack(const engine::Vector3& centre,
                                                  const engine::Vector3& onCircle);

    // Draws from `random` instead of the shared generator (tests); null
    // returns to the shared one. The generator must outlive the mover.
    void UseRandom(engine::Random* random) { random_ = random; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void Draw(float dt);
    void Circle(float dt);
    void Fly(float dt);
    void Face(float dt);
    [[nodiscard]] engine::Random& Generator() const;

    engine::Random* random_ = nullptr;  // not owned; null: the shared generator
};

}  // namespace Ostrel::AI::Controller
