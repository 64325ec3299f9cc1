#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshPath.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class GameObject;
class NavMeshAgent;
class Transform;
}  // namespace engine

namespace Ostrel {
class CharacterController;
}

namespace Ostrel::Character {

class AnimationController;

// Moves one human character over the navigation mesh through the
// navigation-mesh agent on the same object. Two kinds of driver use it: the
// player's direct steering (a world direction each frame, sliding along
// obstacles when stuck) and destination moves of the other characters (a
// point, or a transform followed, with an arrival event). Speed changes are
// damped; the controller turns the body itself (the agent's rotation is off)
// and keeps the look direction, bent by auto-aim for the player.
//
// Units: metres, seconds, degrees; directions are world space. Requests made
// while the agent is disabled are ignored. A character without an agent logs
// a warning naming its object when it wakes; it then never moves, its
// velocity is zero and the switches only record the state asked for. Main
// thread only. Nothing of it is saved: OnLoad does nothing.
class MovementController final : public engine::Behaviour, public GameSave::ISaved {
public:
    // Movement controllers that have begun since the program started. Never
    // reset, not even between levels, so the priorities drawn from it grow
    // past 100 in a long run: they are compared as plain ints.
    static inline int Counter = 0;
    // Auto-aim looks for targets this close (m) ...
    static constexpr float AutoAimRadius = 3.0f;
    // ... whose direction's dot with the aim exceeds this.
    static constexpr float AutoAimDot = 0.9f;

    // A destination move is within its stop distance of the end of its path.
    // Raised on every frame on which that holds, and once when a running
    // move loses its path (see Update), so a driver waiting on it goes on.
    engine::Event<> OnEndMove;

    // Agent speed in m/s at speed factor 1; also the scale of the locomotion
    // blend.
    float MovementSpeed = 1.75f;
    // Rate (1/s) at which the speed factor approaches the target factor.
    float SpeedDamping = 2.0f;
    // Degrees between look direction and body beyond which the standing body
    // turns to the look direction.
    float LookDirectionAngle = 30.0f;
    // Turn rate factors while moving and while standing; the standing one is
    // also the look direction's.
    float WalkRotationSpeed = 15.0f;
    float IdleRotationSpeed = 5.0f;
    // Agent speed (m/s) at and above which the character counts as running.
    float NoiseThreshhold = 1.0f;
    // Default arrival distance of destination moves (m).
    float StopDistance = 0.3f;
    // A non-player character's avoidance priority follows its speed every
    // frame: AvoidancePriority while moving, 100 while still.
    bool UpdatePriority = true;
    // The agent's avoidance priority while moving (lower matters more): 1 for
    // the local player, Counter + 1 for the others when they begin.
    int AvoidancePriority = 0;
    // The look direction follows DesiredLookDirection instead of the body.
    bool OverrideLookDirection = false;
    // The look direction asked for: a horizontal unit vector (auto-aim may
    // bend it off the horizontal) or zero.
    engine::Vector3 DesiredLookDirection;
    // The current look direction, turned towards its target every frame.
    engine::Vector3 RealLookDirection;
    // The player is steering with a non-zero direction.
    bool MovingToDirection = false;

    // Authored but without behaviour.
    float LookDirectionDamping = 2.0f;
    float MovementMinSpeed = 0.75f;
    float RotationMoveInfluence = 0.25f;
    engine::Vector3 CurrentVelocity;
    bool RotationDirty = false;

    // ---- driving ----
    // Steers along a world direction (its length does not matter) at
    // `speedMult` times MovementSpeed, ending any path. A stuck character
    // (moved less than 0.1 m since the last call) pushes straight into an
    // obstacle it faces within about 17.5 degrees of its normal and slides
    // along it otherwise. Ignored when the object is inactive or the agent
    // is disabled.
    void MoveToDirection(engine::Vector3 direction, float speedMult);
    // Starts a move to `point` at `speedMult`, arriving within `stopDistance`
    // (0: StopDistance). False, changing nothing, when the agent is disabled
    // or off the mesh, or no path ends within 0.15 m of the point (the point
    // is off the mesh or cannot be reached). A transform being followed
    // stays followed.
    bool MoveToDestination(const engine::Vector3& point, float speedMult, float stopDistance);
    // Follows `target`: a move to its position now, and the destination kept
    // on it every frame. Ignored when the agent is disabled.
    void MoveToDestination(engine::Transform& target, float speedMult, float stopDistance);
    // Ends any move: target speed 0, nothing followed; a destination move is
    // cleared from the agent (stopped, path cleared, resumed). The speed eases
    // to 0 through the damping.
    void StopMoving();
    // True: the agent is switched on and nudged 0.001 m along the body's
    // forward direction so that it takes up the transform's pose. False: the
    // move stops, the agent is switched off and the facing is cleared.
    void SetMovementEnabled(bool enabled);
    // The state last asked for by SetMovementEnabled (true until then).
    [[nodiscard]] bool MovementEnabled() const { return movementEnabled_; }

    // ---- looking and facing ----
    // Looks along `direction` on the horizontal plane, bent by auto-aim when
    // `autoAim`. A direction that is zero on the plane sets the desired look
    // direction to zero and leaves the override as it was.
    void SetLookDirection(const engine::Vector3& direction, bool autoAim);
    void SetLookPosition(const engine::Vector3& position);
    void SetLookPosition(const engine::GameObject& target);
    // The look direction follows the body again; `immediate` snaps it there.
    void ResetLookDirection(bool immediate);
    // The direction the standing body is to turn to (zero: none).
    void SetFacingDirection(const engine::Vector3& facing) { facingDirection_ = facing; }
    [[nodiscard]] engine::Vector3 FacingDirection() const { return facingDirection_; }
    // `raw` bent towards the visible, awake "AI" character nearest to it
    // within AutoAimRadius whose direction's dot with `raw` exceeds
    // AutoAimDot; `raw` itself when there is none or it is zero.
    [[nodiscard]] engine::Vector3 ApplyAutoAim(const engine::Vector3& raw) const;
    // A 3 m ray from this character's chest point towards the other's meets
    // the other's own collider first (walls in between hide it).
    [[nodiscard]] bool CheckVisibility(const CharacterController& character) const;

    // ---- walking distances ----
    // Length (m) of the path from the character to `target`: the whole path
    // when it is complete; a partial one only when its end lies closer than
    // `maxDistance` to the target; -1 when there is no such path.
    [[nodiscard]] float NavigateDistance(const engine::Vector3& target, float maxDistance) const;
    // NavigateDistance is not -1.
    [[nodiscard]] bool isPointAvailable(const engine::Vector3& target, float maxDistance) const;
    // A ray over the mesh from the character to the agent's destination;
    // true when an edge stops it (`hit` says where). False without an agent.
    [[nodiscard]] bool NavMeshRaycast(engine::NavMeshHit& hit, int areas) const;
    // Asks the agent for a path to its destination again.
    void RefreshPath();

    // ---- state ----
    // The agent's velocity on the horizontal plane, m/s; zero without an
    // agent.
    [[nodiscard]] engine::Vector3 Velocity() const;
    [[nodiscard]] float Speed() const { return Velocity().Magnitude(); }
    // Rotation speed of the body; declared for the animation and the voice,
    // and always 0.
    [[nodiscard]] float RotationDirection() const { return 0.0f; }
    // The agent's speed is at or above NoiseThreshhold.
    [[nodiscard]] bool isRun() const;
    // Set while a destination move runs (cleared by StopMoving only).
    [[nodiscard]] bool MoveToDestinationState() const { return moveToDestinationState_; }
    // No transform is being followed.
    [[nodiscard]] bool IsDestinationReached() const { return currentDestination_.Get() == nullptr; }
    // The agent's current path (empty without an agent).
    [[nodiscard]] const engine::NavMeshPath& Path() const;
    // The speed factor the damping moves towards, and the damped one.
    [[nodiscard]] float TargetMoveSpeed() const { return targetMoveSpeed_; }
    [[nodiscard]] float CurrentMoveSpeed() const { return currentMoveSpeed_; }
    // Arrival distance of the running destination move (m).
    [[nodiscard]] float CurrentStopDistance() const { return stopDistance_; }

    // The agent on the same object, or null.
    [[nodiscard]] engine::NavMeshAgent* NavigationAgent() const;

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void CheckArrival(engine::NavMeshAgent& agent);
    void TurnBody();
    void TurnStep(const engine::Quaternion& target, float rate);
    void UpdateSpeed(engine::NavMeshAgent& agent);
    void UpdateLookDirection();
    // Hands a look direction to the animation controller (the torso twist).
    void PassLookDirection(const engine::Vector3& direction);
    [[nodiscard]] engine::Vector3 Slide(const engine::Vector3& direction) const;
    [[nodiscard]] float TurnStepDegrees(float rate) const;
    [[nodiscard]] bool IsLocalPlayer() const;
    [[nodiscard]] CharacterController* Character() const;

    engine::Ref<engine::NavMeshAgent> agent_;
    mutable engine::Ref<CharacterController> character_;
    engine::Ref<AnimationController> animation_;
    engine::Ref<engine::Transform> currentDestination_;
    engine::Vector3 facingDirection_;
    engine::Vector3 prevPosition_;
    float rotationRate_ = 1.5f;
    float stopDistance_ = 0.3f;
    float targetMoveSpeed_ = 0.0f;
    float currentMoveSpeed_ = 0.0f;
    bool moveToDestinationState_ = false;
    bool movementEnabled_ = true;
};

}  // namespace Ostrel::Character
