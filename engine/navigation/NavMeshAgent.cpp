/*
 * Gives game code its handle on a walking agent: settings live in the component, while motion and
 * path live in a NavAgentState that the path and steering code also work on. Setters clean their
 * input, and calls that need a mesh look up the current one and compare its id with the one the
 * agent was placed on. Enabling registers the agent with the world's navigation service and tries
 * to place it; disabling undoes both. Velocities and destinations are only recorded or requested
 * here and take effect in the service's step, whereas Move and Warp act at once.
 */
#include "engine/navigation/NavMeshAgent.h"

#include <cmath>
#include <limits>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/navigation/NavAgentPaths.h"
#include "engine/navigation/NavAgentState.h"
#include "engine/navigation/NavigationService.h"

namespace engine {

namespace {

// NaN fails the `v > 0` test and infinity fails the second, so both become 0 just as -2 does.
float NonNegative(float v) {
    return v > 0 && std::isfinite(v) ? v : 0.0f;
}

// A value with a NaN or an infinity would carry into the agent's position and
// its transform; it is refused with a warning naming the agent's object.
bool Refused(const NavMeshAgent& agent, const Vector3& value, const char* what) {
    if (value.IsFinite()) {
        return false;
    }
    Debug::LogWarningFormat("Navigation agent '{0}': a {1} that is not finite is ignored",
                            agent.GetGameObject().Name(), what);
    return true;
}

// Path() returns a reference, so it needs an object that outlives the call even when the agent has
// no valid path.
const NavMeshPath& EmptyPath() {
    static const NavMeshPath empty;
    return empty;
}

// The mesh this agent walks on, placing it there first when it is not yet; null when the
// agent is off or there is no mesh or none near it.
NavMeshData* MeshFor(NavMeshAgent& agent) {
    if (!agent.IsActiveAndEnabled()) {
        return nullptr;
    }
    NavMeshData* mesh = NavigationService::CurrentMeshOf(&agent.GetGameObject().GetWorld());
    return mesh && NavAgentPaths::EnsureOnMesh(agent, *mesh) ? mesh : nullptr;
}

}  // namespace

// The lambda runs during static initialisation for its side effect; the bool merely gives it
// something to initialise. The stopped flag is not among the registered fields, unlike the other
// settings.
const bool NavMeshAgent::described_ = [] {
    RegisterType<NavMeshAgent>("engine.NavMeshAgent")
        .Base<Behaviour>()
        .Field("Speed", &NavMeshAgent::speed_)
        .Field("Acceleration", &NavMeshAgent::acceleration_)
        .Field("AngularSpeed", &NavMeshAgent::angularSpeed_)
        .Field("StoppingDistance", &NavMeshAgent::stoppingDistance_)
        .Field("AutoBraking", &NavMeshAgent::autoBraking_)
        .Field("Radius", &NavMeshAgent::radius_)
        .Field("Height", &NavMeshAgent::height_)
        .Field("AvoidancePriority", &NavMeshAgent::avoidancePriority_)
        .Field("AreaMask", &NavMeshAgent::areaMask_)
        .Field("UpdateRotation", &NavMeshAgent::updateRotation_);
    return true;
}();

// Constructor and destructor are defined here because the header only forward-declares
// NavAgentState, and unique_ptr needs the complete type to delete it. The state exists from
// construction on, which is why the other methods dereference it without a check.
NavMeshAgent::NavMeshAgent() : state_(std::make_unique<NavAgentState>()) {}

NavMeshAgent::~NavMeshAgent() = default;

void NavMeshAgent::SetSpeed(float metresPerSecond) {
    speed_ = NonNegative(metresPerSecond);
}

void NavMeshAgent::SetAcceleration(float metresPerSecondSquared) {
    acceleration_ = NonNegative(metresPerSecondSquared);
}

void NavMeshAgent::SetAngularSpeed(float degreesPerSecond) {
    angularSpeed_ = NonNegative(degreesPerSecond);
}

void NavMeshAgent::SetStoppingDistance(float metres) {
    stoppingDistance_ = NonNegative(metres);
}

void NavMeshAgent::SetRadius(float metres) {
    radius_ = NonNegative(metres);
}

void NavMeshAgent::SetHeight(float metres) {
    height_ = NonNegative(metres);
}

void NavMeshAgent::SetAreaMask(int mask) {
    areaMask_ = mask;
}

// The finite check comes before MeshFor, which may place the agent on the mesh as a side effect.
// The result tells whether the request was accepted, not whether the target can be reached.
bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (Refused(*this, target, "destination")) {
        return false;
    }
    NavMeshData* mesh = MeshFor(*this);
    return mesh != nullptr && NavAgentPaths::RequestPath(*this, *mesh, target);
}

Vector3 NavMeshAgent::Destination() const {
    return state_->hasPath || state_->pathPending ? state_->destination : state_->position;
}

void NavMeshAgent::ResetPath() {
    NavAgentPaths::ClearPath(*state_);
}

bool NavMeshAgent::PathPending() const {
    return state_->pathPending;
}

bool NavMeshAgent::HasPath() const {
    return state_->hasPath;
}

NavMeshPathStatus NavMeshAgent::PathStatus() const {
    return state_->hasPath ? state_->pathStatus : NavMeshPathStatus::PathInvalid;
}

// Infinity while pending keeps an arrival test such as `RemainingDistance() < 0.5f` from passing
// on the old path, or on no path, before the new one is searched.
float NavMeshAgent::RemainingDistance() const {
    if (state_->pathPending) {
        return std::numeric_limits<float>::infinity();
    }
    return state_->hasPath ? Path().Length() : 0.0f;
}

// The corners are brought up to date on demand, so this const call can change the shared state. A
// path belonging to a mesh that has since been replaced fails the id test and reads as empty. The
// reference is to the agent's own path, which later calls refresh in place; copy it to keep a
// snapshot.
const NavMeshPath& NavMeshAgent::Path() const {
    NavMeshData* mesh = NavigationService::CurrentMeshOf(&GetGameObject().GetWorld());
    if (mesh == nullptr || state_->meshId != mesh->Id()) {
        return EmptyPath();
    }
    NavAgentPaths::RefreshPath(*state_, *mesh);
    return state_->path;
}

Vector3 NavMeshAgent::Velocity() const {
    return state_->velocityWritten ? state_->writtenVelocity : state_->velocity;
}

void NavMeshAgent::SetVelocity(const Vector3& velocity) {
    if (Refused(*this, velocity, "velocity")) {
        return;
    }
    // Stored apart from the velocity of the last step, so Velocity() reports the written value
    // straight away, before a step has used it. No mesh is needed to write it.
    state_->writtenVelocity = velocity;
    state_->steered = state_->velocityWritten = true;
}

Vector3 NavMeshAgent::DesiredVelocity() const {
    return state_->desiredVelocity;
}

void NavMeshAgent::Move(const Vector3& offset) {
    if (Refused(*this, offset, "move")) {
        return;
    }
    if (NavMeshData* mesh = MeshFor(*this)) {
        NavAgentPaths::MoveBy(*this, *mesh, offset);
    }
}

// MeshFor is not used here: it would first try to place the agent near its old position and fail
// if no mesh lies there, though the warp target may be fine.
bool NavMeshAgent::Warp(const Vector3& position) {
    if (Refused(*this, position, "warp position")) {
        return false;
    }
    if (!IsActiveAndEnabled()) {
        return false;
    }
    NavMeshData* mesh = NavigationService::CurrentMeshOf(&GetGameObject().GetWorld());
    if (mesh == nullptr || !NavAgentPaths::Place(*this, *mesh, position, false)) {
        return false;
    }
    // Reached only once Place has succeeded, so a failed warp leaves velocity and steering as they
    // were.
    state_->velocity = state_->desiredVelocity = Vector3::Zero();
    state_->steered = state_->velocityWritten = false;
    return true;
}

// Only asks: unlike MeshFor it never places the agent, so an enabled agent still waiting to be
// placed reads as off the mesh.
bool NavMeshAgent::IsOnNavMesh() const {
    const NavMeshData* mesh = NavigationService::CurrentMeshOf(&GetGameObject().GetWorld());
    return IsActiveAndEnabled() && mesh != nullptr && state_->meshId == mesh->Id();
}

void NavMeshAgent::OnEnable() {
    NavigationService& service = NavigationService::Of(GetGameObject().GetWorld());
    service.AddAgent(*this);
    // Order matters: state left from an earlier enabled period is dropped first, then the position
    // is read from the transform, so placement starts where the object stands now. If placement
    // fails, the agent stays registered and that position remains what Destination() reports.
    NavAgentPaths::Detach(*state_);
    state_->position = GetTransform().Position();
    if (NavMeshData* mesh = service.CurrentMesh()) {
        (void)NavAgentPaths::EnsureOnMesh(*this, *mesh);
    }
}

// The service may be absent, so it is looked up with Find and tested; the state is detached either
// way.
void NavMeshAgent::OnDisable() {
    if (NavigationService* service = NavigationService::Find(&GetGameObject().GetWorld())) {
        service->RemoveAgent(*this);
    }
    NavAgentPaths::Detach(*state_);
}

}  // namespace engine
