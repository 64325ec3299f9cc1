#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class NavMeshAgent;
}

namespace Ostrel::Character {

// Moves one human character over the navigation mesh through the
// navigation-mesh agent on the same object. This form switches the agent on
// and off with the character's state, stops a running move and answers the
// velocity; steering and destination moves are built on it.
//
// A character without an agent logs a warning naming its object when it
// wakes; it then never moves, its velocity is zero and the switches only
// record the state asked for. Main thread only.
class MovementController final : public engine::Behaviour {
public:
    // Agent speed in m/s at speed factor 1.
    float MovementSpeed = 1.75f;
    // Agent speed (m/s) at and above which the character counts as running.
    float NoiseThreshhold = 1.0f;

    // True: the agent is switched on and nudged 0.001 m along the body's
    // forward direction so that it takes up the transform's pose. False: the
    // move stops, the agent is switched off and the facing is cleared.
    void SetMovementEnabled(bool enabled);
    // The state last asked for by SetMovementEnabled (true until then).
    [[nodiscard]] bool MovementEnabled() const { return movementEnabled_; }

    // Ends any move: target speed 0, nothing followed; a destination move is
    // cleared from the agent (stopped, path cleared, resumed).
    void StopMoving();

    // The agent's velocity on the horizontal plane, m/s; zero without an
    // agent.
    [[nodiscard]] engine::Vector3 Velocity() const;
    // Rotation speed of the body; declared for the animation and the voice,
    // and always 0.
    [[nodiscard]] float RotationDirection() const { return 0.0f; }
    // The agent's speed is at or above NoiseThreshhold.
    [[nodiscard]] bool isRun() const;
    // Set while a destination move runs.
    [[nodiscard]] bool MoveToDestinationState() const { return moveToDestinationState_; }
    // The facing direction while standing (zero: none).
    [[nodiscard]] engine::Vector3 FacingDirection() const { return facingDirection_; }

    // The agent on the same object, or null.
    [[nodiscard]] engine::NavMeshAgent* NavigationAgent() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::NavMeshAgent> agent_;
    engine::Vector3 facingDirection_;
    float targetMoveSpeed_ = 0.0f;
    bool moveToDestinationState_ = false;
    bool movementEnabled_ = true;
};

}  // namespace Ostrel::Character
