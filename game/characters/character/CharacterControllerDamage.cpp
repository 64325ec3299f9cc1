// Damage, knock-out, wake-up and death of a character.

#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Message.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IGuardKind.h"
#include "game/characters/interaction/IHologramClass.h"
#include "game/framework/app/GameManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/progress/GameAnalytics.h"
#include "game/framework/progress/Statistics.h"

namespace Ostrel {

namespace {

// Seconds of scaled time a head blow lasts.
constexpr float kBlowHeadTime = 0.2f;

}  // namespace

void CharacterController::OnDamage(engine::GameObject* attacker, float damage) {
    // Kill also sets Stunned, and Unstun refuses the dead, so this one test shields both
    // knocked-out and dead characters from further damage.
    if (Stunned) {
        return;
    }
    // Armor is used up before health: 30 damage against 20 armor absorbs 20, leaves armor at 0 and
    // takes 10 from health, while AllDamage still grows by the full 30.
    const float absorbed = std::min(damage, Armor);
    Armor -= absorbed;
    Health -= damage - absorbed;
    AllDamage += damage;
    if (IsZombie()) {
        SoundManager::Play3DSound("Zombie_hit", GetTransform().Position(), 0);
    }
    OnChangeSign.Invoke();
    // Health of exactly zero is already death. The impact animation is for survivors only, since
    // Kill plays the fall itself.
    if (Health <= 0.0f) {
        Kill(attacker, true, true);
    } else if (Character::AnimationController* animation = animation_.Get()) {
        animation->Impact();
    }
}

// Stopping the pending wake-up keeps an older knock-out from undoing this one.
void CharacterController::Stun(engine::GameObject* attacker, float seconds) {
    if (Dead) {
        return;
    }
    StopRoutine(unstunAnimation_);
    MyKiller = attacker;
    Stunned = true;
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->SetStunnned(true, false);
    }
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->SetStunned(true);
    }
    // StunTimer is the running timer, while StunTime keeps the full length, which
    // OnChangeContainer uses to restart the timer when a living body is stashed. Stunning a
    // character that is already down replaces both values.
    StunTimer = seconds;
    SetMovementEnabled(false);
    StunTime = seconds;
}

// The requested duration is ignored: a blow lasts kBlowHeadTime. It costs no health and does not
// stun, but the attacker is still recorded in MyKiller.
void CharacterController::Contusion(engine::GameObject* attacker, float /*seconds*/) {
    if (Dead) {
        return;
    }
    MyKiller = attacker;
    StartRoutine(BlowHead());
}

// Each blow clears the flag 0.2 s after it began, whatever others overlap it.
engine::Routine CharacterController::BlowHead() {
    IsBlowHead = true;
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->Impact();
    }
    engine::WaitForSeconds blow(kBlowHeadTime);
    co_await blow;
    // With blows at 0 s and 0.1 s, the first clears the flag at about 0.2 s, although the second
    // runs until about 0.3 s.
    IsBlowHead = false;
}

// The dead stay down: a timer or a wake-up left over from a stun before the
// death must not raise the body.
void CharacterController::Unstun() {
    if (!Stunned || Dead) {
        return;
    }
    // A body in a hiding place or a carry slot is taken out first, so that it does not get up
    // while still held there.
    if (Environment::BaseContainer* container = container_.Get()) {
        container->Extract(nullptr);
    }
    if (Character::AnimationController* animation = animation_.Get()) {
        animation->SetStunnned(false, false);
    }
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->SetStunned(false);
    }
    // Stunned is still true while the character gets up, so a second call can come this far;
    // stopping the earlier routine leaves a single StandUp running.
    StopRoutine(unstunAnimation_);
    unstunAnimation_ = StartRoutine(StandUp());
}

// Stunned stays true while the character gets up. An animator that can never
// stand in "Move" (none, no controller, no such state) would hold the
// character down for ever: it wakes at once instead.
engine::Routine CharacterController::StandUp() {
    const Character::AnimationController* animation = animation_.Get();
    if (animation == nullptr || !animation->HasMoveState()) {
        engine::Debug::LogWarningFormat(
            "Character {0}: its animator has no \"{1}\" state to get up into; it wakes at once",
            GetGameObject().Name(), Character::AnimationController::MoveState);
    } else {
        // The controller is fetched again on each check because it may disappear during the wait;
        // its absence ends the wait rather than leaving the character down.
        engine::WaitUntil standing([this] {
            const Character::AnimationController* current = animation_.Get();
            return current == nullptr || (current->Initialized() && current->IsInMoveState());
        });
        // A character already in the move state skips the wait and wakes without suspending.
        if (!(animation->Initialized() && animation->IsInMoveState())) {
            co_await standing;
        }
    }
    // Reached only if nothing stopped the routine: Stun, Kill and OnDragMe each cancel it, so a
    // body downed again or picked up while rising stays stunned.
    Stunned = false;
    // The battle flag survived the stun, because StopBattleMode refuses while stunned, so only the
    // animation has to be started again.
    if (BattleModeOn) {
        if (Character::AnimationController* current = animation_.Get()) {
            current->StartBattleMode(false);
        }
    }
    SetMovementEnabled(true);
}

void CharacterController::Kill(engine::GameObject* attacker, bool animate, bool status) {
    if (Dead) {
        return;
    }
    if (!status) {
        engine::Debug::LogWarningFormat(
            "Character {0}: a kill that does not kill (status false) is refused",
            GetGameObject().Name());
        return;
    }
    // Receivers of this message run before any state changes and still see the character as not
    // dead.
    GetGameObject().SendMessage("OnDeathEvent", {},
                                engine::SendMessageOptions::DontRequireReceiver);
    // Stunned goes up before OnBecameDead and Dead only after it, so listeners to that event find
    // the character stunned but not yet dead. MyKiller is assigned later still, so they cannot
    // rely on it for this attacker.
    Stunned = true;
    StunTimer = NoTimer;
    StopRoutine(unstunAnimation_);
    OnBecameDead.Invoke();
    Dead = true;
    CountDeath();
    // A silent kill passes false because its choreography animates the victim; the colliders and
    // movement are still switched over below.
    if (animate) {
        if (Character::AnimationController* animation = animation_.Get()) {
            animation->SetStunnned(true, false);
        }
    }
    if (Character::ColliderController* collider = collider_.Get()) {
        collider->SetStunned(true);
    }
    MyKiller = attacker;
    SetAgentEnabled(false);
    if (Character::MovementController* movement = movement_.Get()) {
        movement->SetEnabled(false);
    }
}

// The level driver, analytics, statistics and the fall sound learn of a death.
void CharacterController::CountDeath() {
    const bool player = IsLocalPlayer();
    if (player) {
        if (GameManager* manager = GameManager::Instance()) {
            manager->OnUserDead();
        }
        GameAnalytics::PlayerDiedEvent();
    } else {
        std::vector<Character::Interaction::IHologramClass*> classes;
        GetGameObject().GetComponentsInChildren(classes, true);
        for (Character::Interaction::IHologramClass* hologramClass : classes) {
            hologramClass->SetFirstClassAll();
        }
        GameAnalytics::NPCKillEvent();
    }
    // IsSilentKill must be set before Kill is called, as SilentKillRoutine does. A silent death
    // returns here, so it makes no fall sound and is not counted as a fire kill.
    if (IsSilentKill) {
        if (!player) {
            Statistics::CustomEvent(StatisticsEventType::SilentKillUsed);
        }
        return;
    }
    if (!player) {
        Statistics::CustomEvent(StatisticsEventType::FireKillUsed);
    }
    PlayGuardSound("Zombie_death", "Body_fall");
}

void CharacterController::PlayGuardSound(const char* zombieSound, const char* otherSound) const {
    const IGuardKind* kind = GuardKind();
    // A character without a guard kind makes no sound at all, not even the non-zombie one.
    if (kind == nullptr) {
        return;
    }
    SoundManager::Play3DSound(kind->IsZombie() ? zombieSound : otherSound,
                              GetTransform().Position(), 0);
}

}  // namespace Ostrel
