#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/controllers/AbstractAIHumanController.h"
#include "game/ai/controllers/GraphlessStandIn.h"
#include "game/ai/controllers/GuardStates.h"

namespace engine {
class GraphOwner;
}
namespace Ostrel {
class PatrolRoute;
}
class PolygonZone;

// A guard's controller: its goal, its sensors and their results (the human
// controller), its State, the one-tick inputs that other parts leave for its
// next tick, the countdowns its graph uses, and the registry of live guards
// with the nearest-guard queries. The graph runs only when the AI updater
// ticks the guard (AIUpdate); the goal runs every frame.
//
// One-tick inputs (SocketCheckTargetCommand, SocketAttackTargetCommand,
// SocketBlindlessEffect) hold from when they are set until the end of the
// guard's next tick, so the graph sees each in exactly one tick. Timer and
// Blindness are countdowns in scaled seconds, reduced by the time between
// ticks and never below 0.
//
// A guard without a graph runner, or whose runner has no graph, logs the
// error "Нет графа в BehaviourTree " with its object's name before its
// first frame; it is still ticked (sensors and countdowns) but runs no graph.
//
// Until a graph gives it goals, a guard without a graph runs the stand-in
// of GraphlessStandIn: it patrols its PatrolRoute at WalkSpeed, attacks a
// player its sight detects and patrols again once it has lost the player;
// the first goal anything else sets ends the stand-in.
//
// Authored type "AIGuardController"; fields "CheckPointDuration", "RunSpeed",
// "WalkSpeed", "ShieldAttackDistance", "ShieldRadius", "DebugMe",
// "PatrolRoute", "SearchRoute", "Zone". Properties
// that graph variables bind to by name: the human controller's, and "State",
// "Timer", "Blindness" (writable), "SocketCheckTargetCommand",
// "SocketAttackTargetCommand", "IsSocketCheckTargetCommand",
// "IsSocketAttackTargetCommand", "isSocketCommand", "DefaultTarget",
// "IsBlowHead", "Initialized", "idle", "IsInZone".
class AIGuardController final : public Ostrel::AI::Controller::AbstractAIHumanController {
public:
    // Every live guard controller, in creation order.
    [[nodiscard]] static const std::vector<AIGuardController*>& Instances();

    // Raised on every write of State, with the controller.
    engine::Event<AIGuardController*> OnGuardStateChanged;

    float CheckPointDuration = 30.0f;
    float RunSpeed = 1.0f;
    float WalkSpeed = 0.6f;
    float ShieldAttackDistance = 4.0f;
    float ShieldRadius = 0.0f;
    bool DebugMe = false;
    // Routes for the graph (empty: none); PatrolRoute also feeds the
    // stand-in patrol.
    engine::Ref<Ostrel::PatrolRoute> PatrolRoute;
    engine::Ref<Ostrel::PatrolRoute> SearchRoute;
    // The floor zone the guard belongs to; empty: none.
    engine::Ref<PolygonZone> Zone;
    // Whether the next tick runs the sensor update (set by the AI updater).
    bool autoUpdateSensor = false;
    // Scaled time (s) of the previous tick, and the time between it and this one.
    float OldTime = 1.0f;
    float DeltaTime = 0.0f;
    engine::Vector3 InitPosition;
    engine::Quaternion InitRotation;

    [[nodiscard]] GuardStates State() const { return state_; }
    void SetState(GuardStates state);
    [[nodiscard]] bool idle() const { return state_ == GuardStates::Patrol; }
    void ResetAttack() { SetState(GuardStates::Search); }

    [[nodiscard]] float Timer() const { return timer_; }
    void SetTimer(float seconds) { timer_ = seconds > 0.0f ? seconds : 0.0f; }
    [[nodiscard]] float Blindness() const { return blindness_; }
    void SetBlindness(float seconds) { blindness_ = seconds > 0.0f ? seconds : 0.0f; }

    [[nodiscard]] engine::Ref<engine::GameObject> SocketCheckTargetCommand() const {
        return checkTarget_;
    }
    void SetSocketCheckTargetCommand(const engine::Ref<engine::GameObject>& target) {
        checkTarget_ = target;
    }
    [[nodiscard]] engine::Ref<engine::GameObject> SocketAttackTargetCommand() const {
        return attackTarget_;
    }
    void SetSocketAttackTargetCommand(const engine::Ref<engine::GameObject>& target) {
        attackTarget_ = target;
    }
    // A destroyed target counts as no command.
    [[nodiscard]] bool IsSocketCheckTargetCommand() const { return checkTarget_.IsAlive(); }
    [[nodiscard]] bool IsSocketAttackTargetCommand() const { return attackTarget_.IsAlive(); }
    [[nodiscard]] bool isSocketCommand() const {
        return IsSocketCheckTargetCommand() || IsSocketAttackTargetCommand();
    }

    [[nodiscard]] bool Initialized() const { return initialized_; }
    // True without a Zone, else whether the zone contains the guard.
    [[nodiscard]] bool IsInZone() const;
    // The local player's object; none without one.
    [[nodiscard]] engine::Ref<engine::GameObject> DefaultTarget() const;
    [[nodiscard]] bool IsBlowHead() const;
    // The guard's graph runner; null when it has none.
    [[nodiscard]] engine::GraphOwner* Tree() const;

    // Starts the graph and pauses it at once (it then runs only when
    // stepped); once. Nothing without a runner holding a graph.
    void AIInit();
    // One tick: countdowns (and sensors when autoUpdateSensor), AIInit, one
    // graph step, then the one-tick inputs are cleared.
    void AIUpdate();

    // The available guard nearest to `position` on foot (end tolerance
    // 0.15 m); unreachable guards are skipped, ties go to the earlier
    // created; null when none. With `availableToCommands`, stunned or dead
    // guards and guards in State Attack are not available.
    [[nodiscard]] static AIGuardController* GetNear(const engine::Vector3& position,
                                                    bool availableToCommands);
    // At most `count` available guards by straight distance to `position`,
    // nearest first, ties in creation order; walkability plays no part.
    [[nodiscard]] static std::vector<AIGuardController*> GetNear(const engine::Vector3& position,
                                                                 bool availableToCommands,
                                                                 std::size_t count);
    // Walking distance (m) to `position`, -1 when unreachable.
    [[nodiscard]] float GetDistance(const engine::Vector3& position) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnBeforeTick() override;
    void OnAfterTick() override;

private:
    [[nodiscard]] bool Available(bool availableToCommands) const;

    GuardStates state_ = GuardStates::Patrol;
    float timer_ = 0.0f;
    float blindness_ = 0.0f;
    engine::Ref<engine::GameObject> checkTarget_;
    engine::Ref<engine::GameObject> attackTarget_;
    engine::Ref<engine::GraphOwner> tree_;
    bool initialized_ = false;
    GraphlessStandIn standIn_;
};
