/*
 * Moves a character over the navigation mesh and turns its body and look. A move request gives the
 * agent a path and sets a target speed; Update then checks arrival, turns the body, eases the
 * speed, turns the look and re-aims at a followed transform. The steps share targetMoveSpeed_,
 * currentDestination_ and facingDirection_. Because the look is updated after the body, a turn it
 * asks for is carried out by TurnBody on a later frame. OnEndMove tells the driver that a move has
 * arrived or lost its way.
 */
#include "game/characters/character/MovementController.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/navigation/NavMesh.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

namespace Ostrel::Character {

namespace {

using MC = MovementController;

const bool kRegistered = [] {
    engine::RegisterType<MC>("Ostrel.Character.MovementController")
        .Base<engine::Behaviour>()
        .Field("MovementSpeed", &MC::MovementSpeed, engine::kAuthored)
        .Field("SpeedDamping", &MC::SpeedDamping, engine::kAuthored)
        .Field("LookDirectionAngle", &MC::LookDirectionAngle, engine::kAuthored)
        .Field("WalkRotationSpeed", &MC::WalkRotationSpeed, engine::kAuthored)
        .Field("IdleRotationSpeed", &MC::IdleRotationSpeed, engine::kAuthored)
        .Field("NoiseThreshhold", &MC::NoiseThreshhold, engine::kAuthored)
        .Field("StopDistance", &MC::StopDistance, engine::kAuthored)
        .Field("UpdatePriority", &MC::UpdatePriority, engine::kAuthored)
        .Field("LookDirectionDamping", &MC::LookDirectionDamping, engine::kAuthored)
        .Field("MovementMinSpeed", &MC::MovementMinSpeed, engine::kAuthored)
        .Field("RotationMoveInfluence", &MC::RotationMoveInfluence, engine::kAuthored);
    return true;
}();

// How far the agent is nudged when switched on, so that it takes up the pose
// the transform was given while it was off.
constexpr float kWakeNudge = 0.001f;
// A destination move is refused when its path ends farther than this from
// the point.
constexpr float kReachTolerance = 0.15f;
// Agent speed (m/s) above which a character counts as moving for its
// avoidance priority.
constexpr float kMovingSpeed = 0.1f;
// The avoidance priority of a character standing still: others walk round it.
constexpr int kStillPriority = 100;

// Turns a possibly null GetComponent result into a reference, empty for null, so callers can store
// it without a branch.
template <class T>
engine::Ref<T> RefTo(T* target) {
    return target != nullptr ? engine::Ref<T>(*target) : engine::Ref<T>();
}

}  // namespace

// ---- lifecycle ----

void MovementController::Awake() {
    const engine::GameObject& object = GetGameObject();
    animation_ = RefTo(object.GetComponent<AnimationController>());
    character_ = RefTo(object.GetComponent<CharacterController>());
    // A common factor for body and look turns; TurnStepDegrees multiplies it with the rate it is
    // given.
    rotationRate_ = 1.5f;
    if (auto* agent = object.GetComponent<engine::NavMeshAgent>()) {
        agent_ = engine::Ref<engine::NavMeshAgent>(*agent);
        // The body is turned by the character, not by its agent.
        agent->SetUpdateRotation(false);
    } else {
        engine::Debug::LogWarningFormat(
            "Movement of {0}: no navigation-mesh agent on the object; the character does not move",
            object.Name());
    }
}

void MovementController::Start() {
    // A second try, for an animation controller that was not found in Awake.
    if (animation_.Get() == nullptr) {
        animation_ = RefTo(GetGameObject().GetComponent<AnimationController>());
    }
    // No move is running unless one was asked for before the first frame.
    Counter += 1;
    // The local player gets the fixed value 1. For others the raised counter is used plus one: a
    // Counter of 4 becomes 5 and gives priority 6. UpdateSpeed returns to this value whenever the
    // character moves.
    AvoidancePriority = IsLocalPlayer() ? 1 : Counter + 1;
    if (engine::NavMeshAgent* agent = agent_.Get()) {
        agent->SetUpdateRotation(false);
        agent->SetAvoidancePriority(AvoidancePriority);
    }
}

// The companions are siblings that may wake after this component.
CharacterController* MovementController::Character() const {
    // The lookup is repeated until it succeeds and the result is then cached, even though the
    // method is const.
    if (character_.Get() == nullptr) {
        character_ = RefTo(GetGameObject().GetComponent<CharacterController>());
    }
    return character_.Get();
}

bool MovementController::IsLocalPlayer() const {
    const CharacterController* character = Character();
    // Without a character controller the answer is false, so such an object is handled like any
    // other non-player character.
    return character != nullptr && character->IsLocalPlayer();
}

// ---- the frame ----

void MovementController::Update() {
    engine::NavMeshAgent* agent = agent_.Get();
    if (agent != nullptr && agent->Enabled()) {
        CheckArrival(*agent);
        TurnBody();
    }
    // Speed keeps easing while the agent is disabled, so it does not resume from an outdated value
    // when switched on again.
    if (agent != nullptr) {
        UpdateSpeed(*agent);
    }
    UpdateLookDirection();
    // Enabled is tested again because an OnEndMove handler run by CheckArrival may have disabled
    // the agent in the meantime.
    if (agent != nullptr && agent->Enabled()) {
        // Sending the position each frame lets the path follow a moving target. Arrival and
        // StopMoving clear the reference, which ends the following.
        if (const engine::Transform* followed = currentDestination_.Get()) {
            (void)agent->SetDestination(followed->Position());
        }
    }
}

// A running destination move whose agent has lost its path (the mesh under
// it was rebuilt, its search failed) could never arrive: it is ended, with a
// warning, and OnEndMove is raised once so that its driver goes on.
void MovementController::CheckArrival(engine::NavMeshAgent& agent) {
    // While a path is still being computed, its absence does not mean it was lost. A move by
    // direction has no destination to arrive at.
    if (agent.PathPending() || MovingToDirection) {
        return;
    }
    if (!agent.HasPath()) {
        // The target speed is part of the test because arrival sets it to 0 but leaves the state
        // flag set; a path that disappears after arrival is therefore not reported as lost.
        if (moveToDestinationState_ && targetMoveSpeed_ > 0.0f) {
            engine::Debug::LogWarningFormat(
                "Movement of {0}: the way to {1} was lost; the move ends where it stands",
                GetGameObject().Name(), agent.Destination().ToString());
            // Stopping comes before the event, so that a new move started by a handler is not
            // cancelled here.
            StopMoving();
            OnEndMove.Invoke();
        }
        return;
    }
    if (agent.RemainingDistance() <= stopDistance_) {
        // The agent is not halted at once: UpdateSpeed eases it down from here. The state flag
        // stays set, so a later StopMoving still clears the path.
        targetMoveSpeed_ = 0.0f;
        currentDestination_ = {};
        OnEndMove.Invoke();
    }
}

float MovementController::TurnStepDegrees(float rate) const {
    // The factor 60 makes rates count per frame at 60 frames a second, independent of the real
    // frame rate. With rotationRate_ 1.5 and rate 4, a frame of 1/60 s turns 6 degrees and one of
    // 1/30 s turns 12.
    return rotationRate_ * rate * engine::Time::DeltaTime() * 60.0f;
}

void MovementController::TurnStep(const engine::Quaternion& target, float rate) {
    engine::Transform& transform = GetTransform();
    transform.SetRotation(
        engine::Quaternion::RotateTowards(transform.Rotation(), target, TurnStepDegrees(rate)));
}

// A moving body turns towards its velocity or the overriding look; a standing one turns only when
// facingDirection_ holds a request from UpdateLookDirection.
void MovementController::TurnBody() {
    const engine::Vector3 velocity = Velocity();
    if (velocity != engine::Vector3::Zero()) {
        engine::Quaternion target = engine::Quaternion::LookRotation(velocity);
        // A zero look direction gives no rotation to turn to, so the velocity is kept as the
        // target in that case.
        if (OverrideLookDirection && DesiredLookDirection != engine::Vector3::Zero()) {
            target = engine::Quaternion::LookRotation(DesiredLookDirection);
        }
        TurnStep(target, WalkRotationSpeed);
        PassLookDirection(GetTransform().Forward());
        // Movement now decides the facing, so an older standing turn must not resume when the
        // character stops.
        facingDirection_ = engine::Vector3::Zero();
        return;
    }
    if (facingDirection_ == engine::Vector3::Zero()) {
        return;
    }
    const engine::Quaternion target = engine::Quaternion::LookRotation(facingDirection_);
    // Reaching the target ends the request; until then each frame takes another step towards it.
    if (GetTransform().Rotation() == target) {
        facingDirection_ = engine::Vector3::Zero();
        return;
    }
    TurnStep(target, IdleRotationSpeed);
}

void MovementController::UpdateSpeed(engine::NavMeshAgent& agent) {
    // Each frame closes a fraction of the remaining gap. With a 0.02 s frame and SpeedDamping 5
    // the fraction is 0.1, so going from 0 to 1 gives 0.1, then 0.19. With MovementSpeed 3 the
    // agent gets 0.3, then 0.57 m/s.
    currentMoveSpeed_ = engine::Mathf::Lerp(currentMoveSpeed_, targetMoveSpeed_,
                                            engine::Time::DeltaTime() * SpeedDamping);
    agent.SetSpeed(currentMoveSpeed_ * MovementSpeed);
    if (UpdatePriority && !IsLocalPlayer()) {
        // The test reads the speed just set above, so the priority changes as the character eases
        // in or out of a move, not when the move is requested.
        agent.SetAvoidancePriority(agent.Speed() > kMovingSpeed ? AvoidancePriority
                                                                : kStillPriority);
    }
}

void MovementController::PassLookDirection(const engine::Vector3& direction) {
    if (AnimationController* animation = animation_.Get()) {
        animation->SetLookDirection(direction);
    }
}

// The torso twist follows the look: this overrides the moving body's forward
// passed while turning.
void MovementController::UpdateLookDirection() {
    const engine::Vector3 forward = GetTransform().Forward();
    const engine::Vector3 target = OverrideLookDirection ? DesiredLookDirection : forward;
    // The look turns at the idle rate even while walking, and the last argument limits how much
    // its length may change in one step.
    RealLookDirection = engine::Vector3::RotateTowards(RealLookDirection, target,
                                                       TurnStepDegrees(IdleRotationSpeed), 1.0f);
    // Beyond LookDirectionAngle the twist is too large for the torso alone, so the body is asked
    // to follow. With a limit of 60, a look 75 degrees off sets the request; at 50 degrees an
    // overriding look cancels it, while without an override a turn already begun is left to
    // finish.
    if (engine::Vector3::Angle(RealLookDirection, forward) > LookDirectionAngle) {
        facingDirection_ = RealLookDirection;
    } else if (OverrideLookDirection) {
        facingDirection_ = engine::Vector3::Zero();
    }
    PassLookDirection(RealLookDirection);
}

// ---- destination moves ----

bool MovementController::MoveToDestination(const engine::Vector3& point, float speedMult,
                                           float stopDistance) {
    engine::NavMeshAgent* agent = agent_.Get();
    // These checks come before anything is changed, so a point that cannot be reached leaves a
    // running move as it was.
    if (agent == nullptr || !agent->Enabled() ||
        NavigateDistance(point, kReachTolerance) == -1.0f) {
        return false;
    }
    agent->SetIsStopped(false);
    // An agent that is off the mesh refuses the destination; the move is
    // refused too rather than left waiting for an arrival.
    if (!agent->SetDestination(point)) {
        return false;
    }
    // The speed is a multiplier on MovementSpeed, not metres per second. It is set only after the
    // agent has accepted the destination.
    targetMoveSpeed_ = speedMult;
    moveToDestinationState_ = true;
    // Zero selects the authored StopDistance; it does not ask for a stop exactly on the point.
    stopDistance_ = stopDistance != 0.0f ? stopDistance : StopDistance;
    return true;
}

void MovementController::MoveToDestination(engine::Transform& target, float speedMult,
                                           float stopDistance) {
    const engine::NavMeshAgent* agent = agent_.Get();
    if (agent == nullptr || !agent->Enabled()) {
        return;
    }
    // Update re-sends this transform's position every frame, while the speed and stop distance are
    // passed only by the call below.
    currentDestination_ = engine::Ref<engine::Transform>(target);
    (void)MoveToDestination(target.Position(), speedMult, stopDistance);
}

void MovementController::StopMoving() {
    // The speed and the followed target are cleared even when no destination move is running, so
    // any other movement eases out too.
    targetMoveSpeed_ = 0.0f;
    currentDestination_ = {};
    if (!moveToDestinationState_) {
        return;
    }
    moveToDestinationState_ = false;
    engine::NavMeshAgent* agent = agent_.Get();
    if (agent != nullptr && agent->Enabled()) {
        // The agent is stopped while its path is dropped and then released, so that it is not
        // still held when the next move begins.
        agent->SetIsStopped(true);
        agent->ResetPath();
        agent->SetIsStopped(false);
    }
}

void MovementController::SetMovementEnabled(bool enabled) {
    movementEnabled_ = enabled;
    engine::NavMeshAgent* agent = agent_.Get();
    if (enabled) {
        if (agent != nullptr) {
            // The agent must be enabled before the nudge, which makes it take up the transform's
            // current pose.
            agent->SetEnabled(true);
            agent->Move(GetTransform().Forward() * kWakeNudge);
        }
        return;
    }
    // This must come before the agent is disabled, because StopMoving clears the path only on an
    // enabled agent.
    StopMoving();
    if (agent != nullptr) {
        agent->SetEnabled(false);
    }
    // Drops a pending standing turn, so it is not resumed when movement is enabled again.
    facingDirection_ = engine::Vector3::Zero();
}

// ---- walking distances ----

float MovementController::NavigateDistance(const engine::Vector3& target, float maxDistance) const {
    // The search fills a path of its own, so asking for a distance does not disturb the agent's
    // current route.
    engine::NavMeshPath path;
    if (!engine::NavMesh::CalculatePath(GetTransform().Position(), target,
                                        engine::NavMesh::AllAreas, path)) {
        return -1.0f;
    }
    switch (path.Status()) {
        case engine::NavMeshPathStatus::PathComplete:
            return path.Length();
        case engine::NavMeshPathStatus::PathPartial:
            // A partial path counts if it ends close enough to the target. With maxDistance 0.15,
            // an end 0.1 m away returns the length walked to that end, without the remaining gap;
            // an end 0.2 m away returns -1.
            if (!path.Corners().empty() &&
                maxDistance > engine::Vector3::Distance(target, path.Corners().back())) {
                return path.Length();
            }
            return -1.0f;
        case engine::NavMeshPathStatus::PathInvalid:
            break;
    }
    return -1.0f;
}

bool MovementController::isPointAvailable(const engine::Vector3& target, float maxDistance) const {
    // The exact comparison works because -1 is returned as a literal for failure, while a path
    // length is not negative.
    return NavigateDistance(target, maxDistance) != -1.0f;
}

bool MovementController::NavMeshRaycast(engine::NavMeshHit& hit, int areas) const {
    const engine::NavMeshAgent* agent = agent_.Get();
    if (agent == nullptr) {
        // Resetting the result keeps the caller from reading values left over from an earlier
        // query.
        hit = {};
        return false;
    }
    return engine::NavMesh::Raycast(GetTransform().Position(), agent->Destination(), hit, areas);
}

void MovementController::RefreshPath() {
    // Setting the same destination again requests a new route to it. Without a path there is
    // nothing to refresh, and no move is started.
    if (engine::NavMeshAgent* agent = agent_.Get(); agent != nullptr && agent->HasPath()) {
        (void)agent->SetDestination(agent->Destination());
    }
}

// ---- state ----

engine::NavMeshAgent* MovementController::NavigationAgent() const {
    return agent_.Get();
}

const engine::NavMeshPath& MovementController::Path() const {
    // A static empty path lets the method return a reference that stays valid when there is no
    // agent.
    static const engine::NavMeshPath kNone;
    const engine::NavMeshAgent* agent = agent_.Get();
    return agent != nullptr ? agent->Path() : kNone;
}

engine::Vector3 MovementController::Velocity() const {
    const engine::NavMeshAgent* agent = agent_.Get();
    if (agent == nullptr) {
        return engine::Vector3::Zero();
    }
    const engine::Vector3 velocity = agent->Velocity();
    // The vertical part is dropped so that walking on a slope does not tilt the body when TurnBody
    // looks along the velocity.
    return {velocity.x, 0.0f, velocity.z};
}

bool MovementController::isRun() const {
    const engine::NavMeshAgent* agent = agent_.Get();
    // This compares the speed set by UpdateSpeed, not the measured velocity, so a character
    // blocked in its way can still count as running.
    return agent != nullptr && agent->Speed() >= NoiseThreshhold;
}

}  // namespace Ostrel::Character
