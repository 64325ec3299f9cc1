/*
 * Turns graph steps into guard goals. Each task reads its parameters once into locals, compares
 * them with the guard's current goal through CurrentGoalAs, and then either ends with Finish,
 * leaving that goal in place, or builds a new goal and passes it to Give together with the way the
 * step should end. The tasks keep no state of their own between executes: the current goal is the
 * only memory, so a parameter left out of the comparison has no effect while a matching goal is
 * running.
 */
#include "game/ai/tree_tasks/GoalTasks.h"

#include <memory>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/graph/GraphKinds.h"
#include "game/ai/goals/GExtractContainer.h"
#include "game/ai/goals/GPatrol.h"
#include "game/ai/goals/GSmokeEffect.h"
#include "game/ai/goals/GStand.h"
#include "game/ai/goals/GoalCheck.h"
#include "game/ai/goals/GoalDead.h"
#include "game/ai/goals/GoalRetreat.h"
#include "game/ai/goals/GoalShelter.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/world/environment/BaseContainer.h"

namespace Ostrel::AI::Tasks {

namespace {

// Registration happens during static initialisation of this file. The strings are the names under
// which graph data refers to the kinds and parameters, and "speed" or "Speed" follows the spelling
// of each member.
const bool kRegistered = [] {
    using engine::RegisterKind;
    RegisterKind<AIActionPatrol>("AIActionPatrol")
        .Base<engine::ActionTask>()
        .Parameter("Route", &AIActionPatrol::Route)
        .Parameter("speed", &AIActionPatrol::speed)
        .Parameter("BattleMode", &AIActionPatrol::BattleMode)
        .Parameter("RequiredState", &AIActionPatrol::RequiredState);
    RegisterKind<AIActionStand>("AIActionStand")
        .Base<engine::ActionTask>()
        .Parameter("speed", &AIActionStand::speed);
    RegisterKind<AIActionRetreat>("AIActionRetreat")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionRetreat::Speed)
        .Parameter("Position", &AIActionRetreat::Position);
    RegisterKind<AiActionDead>("AiActionDead").Base<engine::ActionTask>();
    RegisterKind<AIActionCheck>("AIActionCheck")
        .Base<engine::ActionTask>()
        .Parameter("CheckPoint", &AIActionCheck::CheckPoint)
        .Parameter("Speed", &AIActionCheck::Speed)
        .Parameter("WalkSpeed", &AIActionCheck::WalkSpeed)
        .Parameter("GrowthRate", &AIActionCheck::GrowthRate)
        .Parameter("BattleMode", &AIActionCheck::BattleMode)
        .Parameter("UseSearch", &AIActionCheck::UseSearch);
    RegisterKind<AIActionShelter>("AIActionShelter")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionShelter::Speed)
        .Parameter("Shelter", &AIActionShelter::Shelter);
    RegisterKind<AIActionExtractContainer>("AIActionExtractContainer")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionExtractContainer::Speed)
        .Parameter("Container", &AIActionExtractContainer::Container);
    RegisterKind<AIActionSmokeEffect>("AIActionSmokeEffect").Base<engine::ActionTask>();
    return true;
}();

// Dereferencing a null pointer inside typeid throws, hence the test first. For a live goal the
// result names its concrete class, not AbstractGoal.
std::string GoalText(const AbstractGoal* goal) {
    return goal != nullptr ? engine::SimpleTypeName(typeid(*goal)) : std::string("none");
}

}  // namespace

void AIActionPatrol::OnExecute() {
    const auto route = Route.Value();
    const float walk = speed.Value();
    // BattleMode is not compared: switching it while the route and speed stay equal leaves the
    // running patrol as it was created. The speed test is exact, so 1.0 against 1.01 makes a new
    // goal.
    if (const GPatrol* goal = CurrentGoalAs<GPatrol>();
        goal != nullptr && goal->Route == route && goal->Speed == walk) {
        Finish(Then::Run);
        return;
    }
    Give(std::make_shared<GPatrol>(route, walk, BattleMode.Value()), Then::Succeed);
}

void AIActionStand::OnExecute() {
    const float walk = speed.Value();
    // Only the speed is compared, since the pose comes from the guard's own initial values and not
    // from a parameter.
    if (const GStand* goal = CurrentGoalAs<GStand>(); goal != nullptr && goal->Speed == walk) {
        Finish(Then::Succeed);
        return;
    }
    const AIGuardController* guard = Provider();
    if (guard == nullptr) {
        return;
    }
    // GStand takes a direction, so the stored rotation is applied to the forward axis; an identity
    // rotation yields the forward axis itself.
    const engine::Vector3 look = guard->InitRotation * engine::Vector3::Forward();
    Give(std::make_shared<GStand>(guard->InitPosition, look, walk), Then::Succeed);
}

void AIActionRetreat::OnExecute() {
    const engine::Vector3 to = Position.Value();
    const float run = Speed.Value();
    // The position is compared with a tolerance and the speed exactly: a point shifted by 0.001 m
    // is beyond the 1e-5 m limit and starts a new retreat.
    if (const GoalRetreat* goal = CurrentGoalAs<GoalRetreat>();
        goal != nullptr && SamePosition(goal->Position, to) && goal->Speed == run) {
        Finish(Then::Succeed);
        return;
    }
    Give(std::make_shared<GoalRetreat>(to, run), Then::Succeed);
}

void AiActionDead::OnExecute() {
    // GoalDead has no parameters to compare, so its class alone decides. The execute that sets the
    // goal succeeds; later ones, while it is current, stay running.
    if (CurrentGoalAs<GoalDead>() != nullptr) {
        Finish(Then::Run);
        return;
    }
    Give(std::make_shared<GoalDead>(), Then::Succeed);
}

void AIActionCheck::OnExecute() {
    const engine::Vector3 point = CheckPoint.Value();
    const float run = Speed.Value();
    const float growth = GrowthRate.Value();
    // WalkSpeed, BattleMode and UseSearch reach the goal only when it is created. Changing
    // WalkSpeed from 0.6 to 0.8 with the same point, Speed and GrowthRate keeps the old goal and
    // its 0.6.
    if (const GoalCheck* goal = CurrentGoalAs<GoalCheck>();
        goal != nullptr && SamePosition(goal->CheckPoint, point) && goal->Speed == run &&
        goal->GrowthRate == growth) {
        Finish(Then::Succeed);
        return;
    }
    Give(std::make_shared<GoalCheck>(point, run, WalkSpeed.Value(), growth, BattleMode.Value(),
                                     UseSearch.Value(), 0),
         Then::Succeed);
}

void AIActionShelter::OnExecute() {
    const auto shelter = Shelter.Value();
    const float run = Speed.Value();
    // The cover is compared by identity, so choosing another shelter object replaces the goal even
    // if it stands in the same place.
    if (const GoalShelter* goal = CurrentGoalAs<GoalShelter>();
        goal != nullptr && goal->Shelter == shelter && goal->Speed == run) {
        Finish(Then::Succeed);
        return;
    }
    Give(std::make_shared<GoalShelter>(shelter, run), Then::Succeed);
}

void AIActionExtractContainer::OnExecute() {
    const auto container = Container.Value();
    const float run = Speed.Value();
    // The tests are nested so that the log line appears for any current extraction, including one
    // for another container that is about to be replaced.
    if (const GExtractContainer* goal = CurrentGoalAs<GExtractContainer>()) {
        engine::Debug::Log("extract");
        if (goal->Container == container && goal->Speed == run) {
            Finish(Then::Run);
            return;
        }
    }
    // The guard is fetched only for the message, which must be written before Give: afterwards the
    // current goal could already be the new one. Without a guard or a goal the text ends in
    // "none".
    const AIGuardController* guard = Provider();
    engine::Debug::Log("Иду доставать " +
                       GoalText(guard != nullptr ? guard->CurrentGoal.get() : nullptr));
    Give(std::make_shared<GExtractContainer>(container, run), Then::Succeed);
}

void AIActionSmokeEffect::OnExecute() {
    // An effect in progress is kept whatever time it has left, so entering this task repeatedly
    // does not start the 40 seconds again.
    if (CurrentGoalAs<GSmokeEffect>() != nullptr) {
        Finish(Then::Succeed);
        return;
    }
    engine::Debug::Log("установлен эффект");
    Give(std::make_shared<GSmokeEffect>(kSeconds), Then::Succeed);
}

}  // namespace Ostrel::AI::Tasks
