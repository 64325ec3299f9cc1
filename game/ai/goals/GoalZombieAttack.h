#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ai/goals/AbstractGoal.h"

namespace engine {
class AnimationClip;
}
namespace Ostrel {
class CharacterController;
}
class AIGuardController;

// The zombie guard's grab-and-kill. The victim is the character the guard's
// sight detected when the goal started (else the target object's own
// character). Every frame: a victim already held by a zombie (ZombiesEatMe,
// this one or another) makes the guard stop and wait; otherwise within
// MaxBattleDistance of the target the guard grabs once per goal (IsAttack),
// else walks to it.
//
// The grab switches the victim's movement off, marks it held, turns both
// into the paired clips (the victim at its place, the zombie kZombieBehind
// metres behind it along the approach line, both facing along it), plays
// "Zombie_atack" and kills the victim kGrabTime scaled seconds later. That
// wait runs on the victim, so replacing or ending the goal does not call it
// off; if the zombie's object is destroyed or deactivated during it, the
// victim is let go instead (movement back on, no longer held). The two
// anchor objects of the grab are destroyed when the wait ends.
//
// A goal that starts with no victim at all logs a warning naming the guard
// and stays idle until it is replaced. End leaves battle mode.
class GoalZombieAttack final : public AbstractGoal {
public:
    static constexpr float kGrabTime = 2.5f;
    static constexpr float kZombieBehind = 0.4f;
    static constexpr float kReach = 0.1f;
    static constexpr const char* kSound = "Zombie_atack";

    GoalZombieAttack(engine::Ref<engine::GameObject> target, float speed,
                     std::shared_ptr<engine::AnimationClip> playerClip,
                     std::shared_ptr<engine::AnimationClip> zombieClip);

    void Start() override;
    void Update() override;
    void End() override;

    engine::Ref<engine::GameObject> DetectPlayer;
    float Speed = 1.0f;
    float MaxBattleDistance = 0.6f;
    engine::Ref<AIGuardController> provider;
    engine::Ref<Ostrel::CharacterController> DetectCharacter;
    std::shared_ptr<engine::AnimationClip> PlayerClip;
    std::shared_ptr<engine::AnimationClip> ZombieClip;
    bool IsAttack = false;
    // Start found no victim: the goal does nothing more.
    bool NoVictim = false;

private:
    void Grab(Ostrel::CharacterController& zombie, Ostrel::CharacterController& victim);
};
