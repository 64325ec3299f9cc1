/*
 * Steers a guard with two goals made here, a patrol and an attack, and switches between them as
 * its sight gains or loses a live player. Begin has to come first, as Tick does nothing before it.
 * The weak pointers patrol_ and attack_ serve to recognise these goals and do not keep them alive.
 * Each active Tick first checks CurrentGoal against them; a foreign goal sets resigned_, which is
 * not cleared again.
 */
#include "game/ai/controllers/GraphlessStandIn.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GoalAttack.h"

void GraphlessStandIn::Begin(AIGuardController& guard) {
    if (guard.CurrentGoal) {
        resigned_ = true;  // something else already gave the guard a goal
        return;
    }
    begun_ = true;
    Patrol(guard);
}

void GraphlessStandIn::Patrol(AIGuardController& guard) {
    attack_.reset();
    if (!guard.PatrolRoute.IsAlive()) {
        guard.SetGoal(nullptr);
        patrol_.reset();
        return;
    }
    auto patrol = std::make_shared<GPatrol>(guard.PatrolRoute, guard.WalkSpeed, false);
    patrol_ = patrol;
    guard.SetGoal(patrol);
}

bool GraphlessStandIn::InCharge(const AIGuardController& guard) const {
    const std::shared_ptr<AbstractGoal>& current = guard.CurrentGoal;
    if (!current) {
        // Having no goal is accepted when neither own goal is alive, which is how Patrol leaves a
        // guard without a route.
        return patrol_.expired() && attack_.expired();
    }
    return current == patrol_.lock() || current == attack_.lock();
}

bool GraphlessStandIn::Attacking(const AIGuardController& guard) const {
    // The first test matters: without a goal, an expired attack_ would also lock to null and the
    // two would compare equal.
    return guard.CurrentGoal && guard.CurrentGoal == attack_.lock();
}

void GraphlessStandIn::Tick(AIGuardController& guard) {
    if (!begun_ || resigned_) {
        return;
    }
    if (!InCharge(guard)) {
        resigned_ = true;
        return;
    }
    const engine::Ref<engine::GameObject> seen = guard.DetectPlayer();
    const std::string& name = guard.GetGameObject().Name();
    // Acts only on the change from unseen to seen, so a running attack is not rebuilt on each tick
    // and keeps the target it was made with.
    if (seen.IsAlive() && !Attacking(guard)) {
        auto attack = std::make_shared<GoalAttack>(seen, guard.RunSpeed, true);
        attack_ = attack;
        guard.SetGoal(attack);
        guard.SetState(GuardStates::Attack);
        engine::Debug::LogDebug("Guard: " + name + " attacks " + seen.Get()->Name());
    } else if (!seen.IsAlive() && Attacking(guard)) {
        Patrol(guard);
        guard.SetState(GuardStates::Patrol);
        engine::Debug::LogDebug("Guard: " + name + " lost sight of the player and patrols again");
    }
}
