/*
 * Walks a zombie to its target and, once close enough, passes the victim to a coroutine that holds
 * and then kills it. Start settles the victim once; Update then measures the distance to the
 * target object but acts on the victim's character. Grab marks the victim, places two anchors,
 * starts the paired clips and launches HoldAndKill on the victim, which also removes the anchors.
 * ZombiesEatMe is the state shared between zombies: while it refers to a living one, Update
 * neither walks nor grabs.
 */
#include "game/ai/goals/GoalZombieAttack.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/math/Quaternion.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/goals/AttackSupport.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/MovementController.h"
#include "game/framework/audio/SoundManager.h"

namespace goals = Ostrel::AI::Goals;
using Ostrel::CharacterController;

namespace {

// A destroyed zombie resolves to null and a deactivated one fails the hierarchy test, also when
// only a parent was switched off. Both count as having let go.
bool Holding(const engine::Ref<CharacterController>& zombie) {
    const CharacterController* character = zombie.Get();
    return character != nullptr && character->GetGameObject().ActiveInHierarchy();
}

// The victim's side of a grab, hosted on the victim so that the zombie's
// goal may end and the zombie's object go without stopping it. It takes
// everything by value: nothing of the goal is used after the grab.
engine::Routine HoldAndKill(engine::Ref<CharacterController> victim,
                            engine::Ref<CharacterController> zombie,
                            engine::Ref<engine::GameObject> victimAnchor,
                            engine::Ref<engine::GameObject> zombieAnchor) {
    // Fixed once, so a grab at 10.0 s ends on the first frame at or after 12.5 s. Being scaled
    // time, it stretches when the game is slowed.
    const float deadline = goals::Now() + GoalZombieAttack::kGrabTime;
    while (goals::Now() < deadline && Holding(zombie)) {
        engine::NextFrame frame;
        co_await frame;
    }
    CharacterController* held = victim.Get();
    // The loop ends either on time or because the zombie is gone, so the zombie is tested again to
    // tell the two apart. The victim is resolved only after the last suspension, since a pointer
    // kept across frames could dangle.
    if (held != nullptr && Holding(zombie)) {
        held->Kill(&zombie.Get()->GetGameObject(), false, true);
    } else if (held != nullptr) {
        engine::Debug::LogWarning("GoalZombieAttack: the zombie holding '" +
                                  held->GetGameObject().Name() +
                                  "' went away during the grab; the victim is let go");
        if (auto* movement = held->GetMovementController()) {
            movement->SetMovementEnabled(true);
        }
        // Matters for a zombie that was only deactivated: its reference is still alive and would
        // keep every other zombie waiting in Update.
        held->ZombiesEatMe.Reset();
    }
    // Reached after a kill and after a release alike. Either anchor may already be gone, hence the
    // null test.
    for (engine::GameObject* anchor : {victimAnchor.Get(), zombieAnchor.Get()}) {
        if (anchor != nullptr) {
            anchor->GetWorld().Destroy(anchor);
        }
    }
}

}  // namespace

GoalZombieAttack::GoalZombieAttack(engine::Ref<engine::GameObject> target, float speed,
                                   std::shared_ptr<engine::AnimationClip> playerClip,
                                   std::shared_ptr<engine::AnimationClip> zombieClip)
    : DetectPlayer(std::move(target)),
      Speed(speed),
      PlayerClip(std::move(playerClip)),
      ZombieClip(std::move(zombieClip)) {}

void GoalZombieAttack::Start() {
    // Null when the controller is of another type; provider is then empty and the victim comes
    // from the goal's own target.
    auto* guard = dynamic_cast<AIGuardController*>(AIController.Get());
    provider = engine::Ref<AIGuardController>(guard);
    CharacterController* victim =
        guard != nullptr ? goals::CharacterOf(guard->DetectPlayer().Get()) : nullptr;
    if (victim == nullptr) {
        victim = goals::CharacterOf(DetectPlayer.Get());
    }
    DetectCharacter = engine::Ref<CharacterController>(victim);
    if (victim != nullptr) {
        return;
    }
    // Latches the goal idle, so a victim that turns up later is not picked up by Update.
    NoVictim = true;
    const CharacterController* character = Character.Get();
    engine::Debug::LogWarning(
        "GoalZombieAttack: guard '" +
        (character != nullptr ? character->GetGameObject().Name() : std::string("?")) +
        "' detects no player to attack; the attack ends");
    if (CharacterController* zombie = Character.Get()) {
        zombie->StopMoving();
    }
}

void GoalZombieAttack::Update() {
    engine::GameObject* target = DetectPlayer.Get();
    CharacterController* zombie = Character.Get();
    CharacterController* victim = DetectCharacter.Get();
    if (NoVictim || target == nullptr || zombie == nullptr || victim == nullptr) {
        return;
    }
    // Tested before the distance, so a second zombie in reach cannot grab the same victim, and the
    // one already holding it stops walking.
    if (victim->ZombiesEatMe.IsAlive()) {
        zombie->StopMoving();
        return;
    }
    const float distance = engine::Vector3::Distance(zombie->GetTransform().Position(),
                                                     target->GetTransform().Position());
    // The comparison is strict and includes height: with the default 0.6, a gap of 0.59 grabs and
    // 0.6 still walks. Within range the zombie never walks, even if the victim is dead or this
    // goal's one grab is spent.
    if (distance < MaxBattleDistance) {
        if (!IsAttack && !victim->Dead) {
            Grab(*zombie, *victim);
        }
        return;
    }
    (void)zombie->MoveToDestination(target->GetTransform().Position(), Speed, kReach);
}

void GoalZombieAttack::Grab(CharacterController& zombie, CharacterController& victim) {
    // Movement comes back in HoldAndKill only if the victim is let go.
    if (auto* movement = victim.GetMovementController()) {
        movement->SetMovementEnabled(false);
    }
    const engine::Vector3 from = zombie.GetTransform().Position();
    // Points from zombie to victim. Its length gives the gap and its direction the facing of both
    // anchors.
    const engine::Vector3 v = victim.GetTransform().Position() - from;
    const engine::Vector3 along = v.Normalized();
    victim.ZombiesEatMe = engine::Ref<CharacterController>(zombie);
    IsAttack = true;

    engine::World& world = zombie.GetGameObject().GetWorld();
    engine::Scene* scene = zombie.GetGameObject().GetScene();
    const engine::Quaternion facing = engine::Quaternion::LookRotation(along);
    engine::GameObject& victimAnchor = world.CreateGameObject("Zombie grab (victim)", scene);
    victimAnchor.GetTransform().SetPosition(victim.GetTransform().Position());
    victimAnchor.GetTransform().SetRotation(facing);
    engine::GameObject& zombieAnchor = world.CreateGameObject("Zombie grab (zombie)", scene);
    // Measured from the zombie's old position: with a gap of 0.5 the anchor lies 0.1 ahead of it,
    // with a gap of 0.3 it lies 0.1 behind, so the pair ends up 0.4 apart either way.
    zombieAnchor.GetTransform().SetPosition(from + along * (v.Magnitude() - kZombieBehind));
    zombieAnchor.GetTransform().SetRotation(facing);

    victim.StopBattleMode(false);
    if (auto* animation = victim.GetAnimationController()) {
        (void)animation->Interact(&victimAnchor.GetTransform(), PlayerClip, "", [] {});
    }
    if (auto* animation = zombie.GetAnimationController()) {
        (void)animation->Interact(&zombieAnchor.GetTransform(), ZombieClip, "", nullptr);
    }
    SoundManager::Play3DSound(kSound, from, 0, 1);
    (void)victim.StartRoutine(HoldAndKill(engine::Ref<CharacterController>(victim),
                                          engine::Ref<CharacterController>(zombie),
                                          engine::Ref<engine::GameObject>(victimAnchor),
                                          engine::Ref<engine::GameObject>(zombieAnchor)));
}

// Undoes nothing of a grab: the victim's movement and its held mark are left to HoldAndKill.
void GoalZombieAttack::End() {
    if (CharacterController* character = Character.Get()) {
        character->StopBattleMode(false);
    }
}
