/*
 * Fights the local player from a cover. Each frame Update takes one snapshot of positions and line
 * of sight (Sight), advances a timer, runs the handler of the current BattlePhase on that
 * snapshot, and then considers a shot. Phase 0 goes to the cover, 1 holds in it and 2 attacks;
 * both the timer and the handlers change the phase. Without a usable shelter the goal builds a
 * GoalAttack and forwards every later call to it.
 */
#include "game/ai/goals/GoalShieldAttack.h"

#include <limits>
#include <string_view>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/physics/Physics.h"
#include "game/ai/goals/AttackSupport.h"
#include "game/ai/goals/GoalAttack.h"
#include "game/ai/goals/GoalSupport.h"
#include "game/ai/tree_tasks/Shelter.h"
#include "game/characters/character/CharacterController.h"

namespace goals = Ostrel::AI::Goals;
using Ostrel::CharacterController;

namespace {

// Every layer but those that never block a guard's view of the player.
engine::LayerMask SightMask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    for (std::string_view name :
         {"InteractionAntiSensor", "Ignore Raycast", "VoiceTrigger", "Window"}) {
        // A name the project does not define gives a negative index and is passed over, as no mask
        // can be built from it.
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

}  // namespace

GoalShieldAttack::GoalShieldAttack(engine::Ref<engine::GameObject> shelter, float speed,
                                   bool isDetectPlayer)
    : Speed(speed), Shelter(std::move(shelter)), IsDetectPlayer(isDetectPlayer) {}

GoalShieldAttack::~GoalShieldAttack() = default;

// Runs the time down and, once it falls below zero, moves phase 1 to 2 or 2 to 0. Phase 0 is left
// only by reaching the cover, though its time is redrawn too. In phase 1 with 0.010 s left, a
// frame of 0.016 s gives -0.006, so phase 2 begins with a new random time; the overshoot is
// dropped.
void GoalShieldAttack::AdvancePhaseTimer(int& battlePhase, float& phaseTime, float deltaTime,
                                         engine::Random& generator) {
    phaseTime -= deltaTime;
    if (phaseTime >= 0.0f) {
        return;
    }
    if (battlePhase == 1) {
        battlePhase = 2;
    } else if (battlePhase == 2) {
        battlePhase = 0;
    }
    phaseTime = generator.Range(kMinPhaseTime, kMaxPhaseTime);
}

void GoalShieldAttack::Start() {
    CharacterController* character = Character.Get();
    engine::GameObject* shelter = Shelter.Get();
    auto* cover = shelter != nullptr ? shelter->GetComponent<Ostrel::Shelter>() : nullptr;
    if (cover == nullptr) {
        StartOpenAttack();
        return;
    }
    if (character != nullptr && !character->BattleModeOn) {
        character->StartBattleMode(false);
    }
    ShelterComponent = engine::Ref<Ostrel::Shelter>(cover);
    // Written without asking for an earlier owner, which is why End compares before it releases.
    cover->Owner = engine::Ref<CharacterController>(character);
    StartTime = goals::Now();
}

void GoalShieldAttack::StartOpenAttack() {
    CharacterController* character = Character.Get();
    const std::string guard = character != nullptr ? character->GetGameObject().Name() : "?";
    engine::Debug::LogWarning("GoalShieldAttack: guard '" + guard +
                              "' was given no shelter (or one without a Shelter); it attacks "
                              "in the open");
    CharacterController* player = CharacterController::LocalPlayer();
    // The player is looked up once, here; with none present the inner goal gets an empty target
    // and does nothing.
    openAttack_ = std::make_shared<GoalAttack>(
        player != nullptr ? engine::Ref<engine::GameObject>(player->GetGameObject())
                          : engine::Ref<engine::GameObject>{},
        Speed, true);
    // The inner goal is driven by hand, so it needs this goal's character and controller before
    // its Start, which reads the character.
    openAttack_->Character = Character;
    openAttack_->AIController = AIController;
    openAttack_->Start();
    openAttack_->GoalInitialized = true;
}

void GoalShieldAttack::Update() {
    if (openAttack_) {
        openAttack_->Update();
        return;
    }
    // LookForPlayer and the phase handlers dereference the shelter, the guard and the player
    // without tests and rely on this check.
    if (!Shelter.IsAlive() || Character.Get() == nullptr || goals::LocalPlayerDead() ||
        CharacterController::LocalPlayer() == nullptr) {
        return;
    }
    if (goals::Now() - StartTime < kDelay) {
        return;
    }
    Sight sight;
    // A frame without a usable sight line is skipped whole, so the phase timer stands still as
    // well.
    if (!LookForPlayer(sight)) {
        return;
    }
    // Advanced before the phase is chosen, so a change made by the timer takes effect in the same
    // frame.
    AdvancePhaseTimer(BattlePhase, PhaseTime, engine::Time::DeltaTime(),
                      Generator != nullptr ? *Generator : engine::Random::Shared());
    if (BattlePhase == 0) {
        GoToCover(sight);
    } else if (BattlePhase == 1) {
        InCover(sight);
    } else if (!Attack(sight)) {
        // Attack returns false while the guard is still closing in on a player it cannot see, so
        // no shot is considered.
        return;
    }
    FireStep(sight);
}

// Fills the snapshot used by the rest of the frame. False means that no judgement was possible,
// which differs from true with `los` false, where something stands in the way.
bool GoalShieldAttack::LookForPlayer(Sight& sight) const {
    const CharacterController& player = *CharacterController::LocalPlayer();
    sight.player = player.GetTransform().Position();
    sight.shelter = Shelter.Get()->GetTransform().Position();
    sight.guard = Character.Get()->GetTransform().Position();
    sight.distance = engine::Vector3::Distance(sight.player, sight.guard);
    // Chest to chest: a character's capsule hangs from its chest point, so
    // a line near the floor would pass under the player's body.
    const engine::Vector3 origin = goals::AimPoint(Character.Get()->GetGameObject());
    const engine::Vector3 toward = goals::AimPoint(player.GetGameObject()) - origin;
    // Coinciding chest points leave no direction to normalize.
    if (toward.SqrMagnitude() <= 0.0f) {
        return false;
    }
    const std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(
        engine::Ray(origin, toward.Normalized()), toward.Magnitude(), SightMask());
    const engine::RaycastHit* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const engine::RaycastHit& hit : hits) {
        // Hits are ranked by their distance from the guard's position, not from the chest point
        // where the ray starts.
        const float d = engine::Vector3::Distance(hit.point, sight.guard);
        if (d < best) {
            best = d;
            nearest = &hit;
        }
    }
    if (nearest == nullptr) {
        return false;
    }
    engine::GameObject* object = nearest->GetGameObject();
    // The parents are searched because the collider that was hit may sit on a child of the
    // player's object. Sight is clear only when the nearest hit belongs to the player.
    sight.los = object != nullptr && object->GetComponentInParent<CharacterController>() == &player;
    return true;
}

void GoalShieldAttack::GoToCover(const Sight& sight) {
    CharacterController& character = *Character.Get();
    // Only a player both near and visible makes the guard step back a metre; in every other case
    // it heads for the shelter.
    const engine::Vector3 destination = sight.distance < MinAttackDistance && sight.los
                                            ? sight.guard - character.GetTransform().Forward()
                                            : sight.shelter;
    (void)character.MoveToDestination(destination, Speed, kReach);
    if (sight.los) {
        character.StartLookAround();
        character.SetLookLocation(sight.player);
    } else {
        character.StopLookAround();
    }
    // Compares positions taken at the start of the frame. Entering phase 1 here also holds back
    // this frame's shot, because FireStep reads BattlePhase afterwards.
    if (engine::Vector3::Distance(sight.guard, sight.shelter) < kCoverReach) {
        BattlePhase = 1;
    }
}

void GoalShieldAttack::InCover(const Sight& sight) {
    CharacterController& character = *Character.Get();
    // A guard pushed out of its cover only watches the player and orders no move. It walks back
    // once the timer has taken it through phase 2 to phase 0.
    if (engine::Vector3::Distance(sight.guard, sight.shelter) > kCoverReach) {
        character.StartLookAround();
        character.SetLookLocation(sight.player);
        return;
    }
    // A detected player ends the hiding at once. PhaseTime is not redrawn, so the attack gets what
    // is left of it, and FireStep may already shoot in this frame.
    if (IsDetectPlayer) {
        BattlePhase = 2;
        return;
    }
    character.StartLookAround();
    character.SetLookLocation(sight.guard + Shelter.Get()->GetTransform().Forward());
}

// Chooses one movement from distance and sight; the result tells Update whether to go on to
// FireStep.
bool GoalShieldAttack::Attack(const Sight& sight) {
    CharacterController& character = *Character.Get();
    if (CharacterController::LocalPlayer()->Container() != nullptr) {
        return true;  // a hidden player: neither move nor turn
    }
    character.StartLookAround();
    character.SetLookLocation(sight.player);
    // The guard closes in, and although true is returned, FireStep holds its fire beyond
    // MaxAttackDistance.
    if (sight.los && sight.distance > MaxAttackDistance) {
        (void)character.MoveToDestination(sight.player, Speed, kReach);
        return true;
    }
    if (!sight.los && sight.distance > MinAttackDistance) {
        (void)character.MoveToDestination(sight.player, Speed, kReach);
        return false;
    }
    // Left here are a visible player within MaxAttackDistance and an unseen one no farther than
    // MinAttackDistance. Below the minimum the guard backs off one metre; at exactly the minimum
    // it stands.
    if (sight.distance < MinAttackDistance) {
        (void)character.MoveToDestination(sight.guard - character.GetTransform().Forward(), Speed,
                                          kReach);
    } else {
        character.StopMoving();
    }
    return true;
}

void GoalShieldAttack::FireStep(const Sight& sight) {
    // Holding in cover, phase 1, is silent; going to cover and attacking may both fire, but only
    // with a clear line.
    if (!sight.los || (BattlePhase != 0 && BattlePhase != 2)) {
        return;
    }
    CharacterController& character = *Character.Get();
    CharacterController& player = *CharacterController::LocalPlayer();
    character.SetLookLocation(sight.player);
    if (goals::CheckAttack(character, player) && sight.distance <= MaxAttackDistance) {
        character.Fire();
    }
}

void GoalShieldAttack::End() {
    // The open attack claimed no cover, and its own End leaves battle mode, so nothing else
    // remains to undo.
    if (openAttack_) {
        openAttack_->End();
        return;
    }
    CharacterController* character = Character.Get();
    if (character != nullptr) {
        character->StopBattleMode(false);
    }
    // Only its own claim: a cover another guard has taken since stays his.
    Ostrel::Shelter* cover = ShelterComponent.Get();
    if (cover != nullptr && cover->Owner.Get() == character) {
        cover->Owner.Reset();
    }
}
