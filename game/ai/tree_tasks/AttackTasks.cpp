/*
 * Each task turns its parameters into a guard goal. OnExecute first looks at the current goal: if
 * it already matches, the task finishes without giving a new one, so repeated execution does not
 * restart the attack; otherwise it builds a goal and gives it. What counts as a match differs from
 * task to task.
 */
#include "game/ai/tree_tasks/AttackTasks.h"

#include "engine/core/Debug.h"
#include "engine/graph/Blackboard.h"
#include "engine/graph/GraphKinds.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalBlind.h"
#include "game/ai/goals/GoalShieldAttack.h"
#include "game/ai/goals/GoalSmokeAttack.h"
#include "game/ai/goals/GoalZombieAttack.h"

namespace Ostrel::AI::Tasks {

namespace {

// These names are what authored graphs refer to, and their case varies: "Speed" in the first three
// tasks, "speed" in the last two.
const bool kRegistered = [] {
    using engine::RegisterKind;
    RegisterKind<AIActionAttack>("AIActionAttack")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionAttack::Speed)
        .Parameter("DetectTarget", &AIActionAttack::DetectTarget)
        .Parameter("UseDelay", &AIActionAttack::UseDelay);
    RegisterKind<AIActionAttackFromShelter>("AIActionAttackFromShelter")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionAttackFromShelter::Speed)
        .Parameter("Shelter", &AIActionAttackFromShelter::Shelter)
        .Parameter("IsDetectPlayer", &AIActionAttackFromShelter::IsDetectPlayer);
    RegisterKind<AIActionAttackZombie>("AIActionAttackZombie")
        .Base<engine::ActionTask>()
        .Parameter("Speed", &AIActionAttackZombie::Speed)
        .Parameter("DetectTarget", &AIActionAttackZombie::DetectTarget)
        .Parameter("PlayerClip", &AIActionAttackZombie::PlayerClip)
        .Parameter("ZombieClip", &AIActionAttackZombie::ZombieClip);
    RegisterKind<AIActionSmokeAttack>("AIActionSmokeAttack")
        .Base<engine::ActionTask>()
        .Parameter("speed", &AIActionSmokeAttack::speed)
        .Parameter("SmokeId", &AIActionSmokeAttack::SmokeId);
    RegisterKind<AIActionBlindless>("AIActionBlindless")
        .Base<engine::ActionTask>()
        .Parameter("speed", &AIActionBlindless::speed);
    return true;
}();

}  // namespace

void AIActionAttack::OnExecute() {
    const float run = Speed.Value();
    // Type and speed decide the match; a changed DetectTarget or UseDelay does not replace a
    // running attack.
    if (const GoalAttack* goal = CurrentGoalAs<GoalAttack>();
        goal != nullptr && goal->Speed == run) {
        Finish(Then::Run);
        return;
    }
    const auto target = DetectTarget.Value();
    // This test guards the log line alone; the goal is given even when the target is gone.
    if (const AIGuardController* guard = Provider(); guard != nullptr && target.IsAlive()) {
        engine::Debug::LogDebug("Guard: " + guard->GetGameObject().Name() + " attacks " +
                                target->Name());
    }
    Give(std::make_shared<GoalAttack>(target, run, UseDelay.Value()), Then::Run);
}

void AIActionAttackFromShelter::OnExecute() {
    // Done before the goal check, so the flag is cleared on each execution, including those that
    // keep the running goal.
    if (engine::Blackboard* blackboard = GetBlackboard()) {
        (void)blackboard->SetValue("NeedFindEnemy", false);
    }
    const auto shelter = Shelter.Value();
    const float run = Speed.Value();
    // Shelter and speed must both match, while IsDetectPlayer is not compared. A kept goal
    // finishes with Then::Run, a new one is given with Then::Succeed.
    if (const GoalShieldAttack* goal = CurrentGoalAs<GoalShieldAttack>();
        goal != nullptr && goal->Shelter == shelter && goal->Speed == run) {
        Finish(Then::Run);
        return;
    }
    Give(std::make_shared<GoalShieldAttack>(shelter, run, IsDetectPlayer.Value()), Then::Succeed);
}

void AIActionAttackZombie::OnExecute() {
    // Any running zombie attack is kept, whatever its target, speed or clips.
    if (CurrentGoalAs<GoalZombieAttack>() != nullptr) {
        Finish(Then::Run);
        return;
    }
    Give(std::make_shared<GoalZombieAttack>(DetectTarget.Value(), Speed.Value(), PlayerClip.Value(),
                                            ZombieClip.Value()),
         Then::Run);
}

void AIActionSmokeAttack::OnExecute() {
    const int smoke = SmokeId.Value();
    // The smoke id alone identifies the goal: moving from smoke 3 to smoke 4 gives a new one, a
    // different speed does not. Both paths use Then::Succeed.
    if (const GoalSmokeAttack* goal = CurrentGoalAs<GoalSmokeAttack>();
        goal != nullptr && goal->SmokeID == smoke) {
        Finish(Then::Succeed);
        return;
    }
    Give(std::make_shared<GoalSmokeAttack>(smoke, speed.Value()), Then::Succeed);
}

void AIActionBlindless::OnExecute() {
    // The goal takes no arguments, so its type is enough to recognise it.
    if (CurrentGoalAs<GoalBlind>() != nullptr) {
        Finish(Then::Run);
        return;
    }
    Give(std::make_shared<GoalBlind>(), Then::Succeed);
}

}  // namespace Ostrel::AI::Tasks
