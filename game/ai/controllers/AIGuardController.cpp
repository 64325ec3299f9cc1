#include "game/ai/controllers/AIGuardController.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/graph/GraphOwner.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"

namespace {

using Ostrel::CharacterController;

// The end tolerance of the walking distances (m).
constexpr float kPathTolerance = 0.15f;

// A function-local static is built on first use, so it exists by the time a guard first registers.
// The pointers are raw and own nothing.
std::vector<AIGuardController*>& Registry() {
    static std::vector<AIGuardController*> instances;
    return instances;
}

const bool kRegistered = [] {
    engine::RegisterEnum<GuardStates>("GuardStates", {{"Dead", 0},
                                                      {"Stun", 1},
                                                      {"BloodPath", 2},
                                                      {"Patrol", 3},
                                                      {"Check", 4},
                                                      {"Search", 5},
                                                      {"EnemyFind", 6},
                                                      {"Attack", 7},
                                                      {"Retreat", 8},
                                                      {"ContainerExtractor", 9},
                                                      {"Blindless", 10},
                                                      {"SmokeEffect", 11},
                                                      {"Contusuion", 12},
                                                      {"SmokeAttack", 13}});
    using G = AIGuardController;
    engine::RegisterType<G>("AIGuardController")
        .Base<Ostrel::AI::Controller::AbstractAIHumanController>()
        .Field("CheckPointDuration", &G::CheckPointDuration)
        .Field("RunSpeed", &G::RunSpeed)
        .Field("WalkSpeed", &G::WalkSpeed)
        .Field("ShieldAttackDistance", &G::ShieldAttackDistance)
        .Field("ShieldRadius", &G::ShieldRadius)
        .Field("DebugMe", &G::DebugMe)
        .Field("PatrolRoute", &G::PatrolRoute)
        .Field("SearchRoute", &G::SearchRoute)
        .Field("Zone", &G::Zone)
        .Property("IsInZone", &G::IsInZone)
        .Property("State", &G::State, &G::SetState)
        .Property("Timer", &G::Timer, &G::SetTimer)
        .Property("Blindness", &G::Blindness, &G::SetBlindness)
        .Property("SocketCheckTargetCommand", &G::SocketCheckTargetCommand,
                  &G::SetSocketCheckTargetCommand)
        .Property("SocketAttackTargetCommand", &G::SocketAttackTargetCommand,
                  &G::SetSocketAttackTargetCommand)
        .Property("IsSocketCheckTargetCommand", &G::IsSocketCheckTargetCommand)
        .Property("IsSocketAttackTargetCommand", &G::IsSocketAttackTargetCommand)
        .Property("isSocketCommand", &G::isSocketCommand)
        .Property("DefaultTarget", &G::DefaultTarget)
        .Property("IsBlowHead", &G::IsBlowHead)
        .Property("Initialized", &G::Initialized)
        .Property("idle", &G::idle);
    return true;
}();

}  // namespace

const std::vector<AIGuardController*>& AIGuardController::Instances() {
    return Registry();
}

void AIGuardController::Awake() {
    AbstractAIHumanController::Awake();
    Registry().push_back(this);
    // Starting from the present makes the first tick's DeltaTime the time since creation, not the
    // time since the fixed default of OldTime.
    OldTime = engine::Time::CurrentTime();
    tree_ = engine::Ref<engine::GraphOwner>(GetComponent<engine::GraphOwner>());
}

void AIGuardController::OnDestroy() {
    auto& instances = Registry();
    // Queries dereference every entry, so a destroyed guard must not stay listed. Removal keeps
    // the others in order, which the tie-breaking in GetNear relies on.
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

void AIGuardController::Start() {
    AbstractAIHumanController::Start();
    // The state already starts as Patrol, so this normally logs nothing but still raises
    // OnGuardStateChanged.
    SetState(GuardStates::Patrol);
    InitPosition = GetTransform().Position();
    InitRotation = GetTransform().Rotation();
    // Looks again in case the runner was added after Awake.
    if (!tree_.IsAlive()) {
        tree_ = engine::Ref<engine::GraphOwner>(GetComponent<engine::GraphOwner>());
    }
    if (!tree_.IsAlive() || !tree_->graph) {
        engine::Debug::LogError("Нет графа в BehaviourTree " + GetGameObject().Name());
        standIn_.Begin(*this);
    }
}

bool AIGuardController::IsInZone() const {
    const PolygonZone* zone = Zone.Get();
    return zone == nullptr || zone->Contains(GetTransform().Position());
}

engine::GraphOwner* AIGuardController::Tree() const {
    return tree_.Get();
}

void AIGuardController::SetState(GuardStates state) {
    if (state != state_) {
        char time[32];
        std::snprintf(time, sizeof time, "%.2f", static_cast<double>(engine::Time::CurrentTime()));
        engine::Debug::LogDebug("Guard state: " + GetGameObject().Name() + " is " +
                                GuardStateName(state) + " at " + time + " s");
    }
    // Stored before the event is raised, so a listener that reads State gets the new value.
    state_ = state;
    OnGuardStateChanged.Invoke(this);
}

engine::Ref<engine::GameObject> AIGuardController::DefaultTarget() const {
    CharacterController* player = CharacterController::LocalPlayer();
    return player != nullptr ? engine::Ref<engine::GameObject>(player->GetGameObject())
                             : engine::Ref<engine::GameObject>{};
}

bool AIGuardController::IsBlowHead() const {
    const CharacterController* character = Character();
    return character != nullptr && character->IsBlowHead;
}

void AIGuardController::AIInit() {
    engine::GraphOwner* tree = tree_.Get();
    // Does nothing once started. Without a runner or graph it just returns, and the next tick
    // tries again, so a graph assigned later is still picked up.
    if (initialized_ || tree == nullptr || !tree->graph) {
        return;
    }
    if (tree->StartGraph() == engine::GraphStartResult::NoGraph) {
        return;
    }
    // Paused right after the start, so that the graph advances through the Tick call in AIUpdate
    // and not by itself.
    tree->PauseGraph();
    initialized_ = true;
}

void AIGuardController::AIUpdate() {
    OnBeforeTick();
    AIInit();
    if (engine::GraphOwner* tree = tree_.Get(); tree != nullptr && initialized_) {
        (void)tree->Tick();
    }
    OnAfterTick();
    if (!initialized_) {
        standIn_.Tick(*this);
    }
}

void AIGuardController::OnBeforeTick() {
    const float now = engine::Time::CurrentTime();
    DeltaTime = now - OldTime;
    OldTime = now;
    // The setter clamps at zero: a Timer of 0.5 with ticks 0.2 s apart goes to 0.3, 0.1, then 0.
    SetTimer(timer_ - DeltaTime);
    SetBlindness(blindness_ - DeltaTime);
    if (autoUpdateSensor) {
        SensorUpdate();
    }
}

void AIGuardController::OnAfterTick() {
    // Must come after the graph step, which reads these. A command set during that step is wiped
    // here too and does not reach the next tick.
    checkTarget_.Reset();
    attackTarget_.Reset();
    SocketBlindlessEffect = false;
}

bool AIGuardController::Available(bool availableToCommands) const {
    if (!availableToCommands) {
        return true;
    }
    return !IsStun() && !IsDead() && state_ != GuardStates::Attack;
}

float AIGuardController::GetDistance(const engine::Vector3& position) const {
    const CharacterController* character = Character();
    const auto* movement = character != nullptr ? character->GetMovementController() : nullptr;
    // -1 also stands for a guard with no character or movement controller, so callers must test
    // for a negative value before comparing.
    return movement != nullptr ? movement->NavigateDistance(position, kPathTolerance) : -1.0f;
}

AIGuardController* AIGuardController::GetNear(const engine::Vector3& position,
                                              bool availableToCommands) {
    AIGuardController* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (AIGuardController* guard : Registry()) {
        if (!guard->Available(availableToCommands)) {
            continue;
        }
        const float distance = guard->GetDistance(position);
        // A negative distance would win the comparison, so it is ruled out first. The strict <
        // keeps the earlier guard on a tie: distances 7, -1, 4, 4 pick the third guard.
        if (distance >= 0.0f && distance < best) {
            best = distance;
            nearest = guard;
        }
    }
    return nearest;
}

std::vector<AIGuardController*> AIGuardController::GetNear(const engine::Vector3& position,
                                                           bool availableToCommands,
                                                           std::size_t count) {
    struct Candidate {
        AIGuardController* guard;
        float squared;
    };
    std::vector<Candidate> candidates;
    for (AIGuardController* guard : Registry()) {
        if (guard->Available(availableToCommands)) {
            // Squared lengths sort in the same order as lengths without a square root: 3 m and 4 m
            // compare as 9 and 16.
            candidates.push_back(
                {guard, (guard->GetTransform().Position() - position).SqrMagnitude()});
        }
    }
    // std::sort would not promise to keep guards at equal distance in registry order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.squared < b.squared; });
    std::vector<AIGuardController*> chosen;
    // Asking for 3 with two candidates returns both, and a count of 0 returns an empty list.
    for (std::size_t i = 0; i < candidates.size() && i < count; ++i) {
        chosen.push_back(candidates[i].guard);
    }
    return chosen;
}
