#include "game/ai/tree_tasks/GuardInputLatch.h"

#include "engine/core/Transform.h"
#include "engine/graph/GraphKinds.h"
#include "engine/graph/VariableTypes.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/tree_tasks/PatrolRoute.h"
#include "game/ai/zones/PolygonZone.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/world/environment/BaseContainer.h"

namespace Ostrel::AI::Tasks {

namespace {

const bool kRegistered = [] {
    // The game's reference types that the guards' graph keeps in variables.
    engine::RegisterVariableType<engine::Ref<PatrolRoute>>("PatrolRoute");
    engine::RegisterVariableType<engine::Ref<PolygonZone>>("PolygonZone");
    engine::RegisterVariableType<engine::Ref<Environment::BaseContainer>>("BaseContainer");
    using T = GuardInputLatch;
    engine::RegisterKind<T>("GuardInputLatch")
        .Base<engine::ActionTask>()
        .Parameter("CheckPos", &T::CheckPos)
        .Parameter("Checking", &T::Checking)
        .Parameter("CheckCommand", &T::CheckCommand)
        .Parameter("Target", &T::Target)
        .Parameter("LastSeen", &T::LastSeen)
        .Parameter("HideSpot", &T::HideSpot)
        .Parameter("CheckDuration", &T::CheckDuration)
        .Field("BlindSeconds", &T::BlindSeconds);
    return true;
}();

}  // namespace

bool GuardInputLatch::IsNew(engine::GameObject* now, float sensed, Latched& copy) {
    if (now == nullptr) {
        copy.object.Reset();
        return false;
    }
    const bool fresh = copy.object.Get() != now || copy.sensed != sensed;
    copy.object = engine::Ref<engine::GameObject>(now);
    copy.at = now->GetTransform().Position();
    copy.sensed = sensed;
    return fresh;
}

void GuardInputLatch::Check(const engine::Vector3& at, bool command) {
    CheckPos.SetValue(at);
    Checking.SetValue(true);
    CheckCommand.SetValue(command);
    if (AIGuardController* guard = Provider()) {
        guard->SetTimer(CheckDuration.Value());
    }
}

void GuardInputLatch::LatchSenses(AIGuardController& guard) {
    // The senses hand a noise, hit or push over for one sensor update, so
    // one still there after another update is a fresh one.
    const float sensed = guard.LastTime;
    if (engine::GameObject* source = guard.NoiseSource().Get(); IsNew(source, sensed, noise_)) {
        Check(noise_.at, false);
    }
    if (engine::GameObject* source = guard.SignHit().Get(); IsNew(source, sensed, hit_)) {
        Check(hit_.at, false);
    }
    if (engine::GameObject* source = guard.SignPush().Get(); IsNew(source, sensed, push_)) {
        Check(push_.at, false);
    }
    // A body stays discovered while it is seen: new only as another body.
    if (engine::GameObject* body = guard.getDiscoveredStunned().Get(); IsNew(body, 0.0f, body_)) {
        if (auto* character = body->GetComponent<CharacterController>();
            character != nullptr && !character->DiscoveredStunned) {
            character->DiscoveredStunned = true;
            SecurityManager::OnGuardDetectCorpse();
        }
        Check(body_.at, false);
    }
    // Sight marks a dead body discovered itself, on its second pass in view,
    // so such a body never comes as a newly discovered one: its murder is
    // the guard's one cue, reported to the level once.
    if (engine::GameObject* body = guard.getMurder().Get(); IsNew(body, 0.0f, murder_)) {
        if (auto* hub = Events::GlobalEvents::Instance()) {
            hub->OnGuardMurderDetect.Invoke(&guard, body);
        }
        Check(murder_.at, false);
    }
    // A hiding place left empty (the character got out or was pulled out)
    // is no longer a reason to go there.
    if (const Environment::BaseContainer* held = HideSpot.Value().Get();
        held != nullptr && held->IsEmpty()) {
        HideSpot.SetValue(engine::Ref<Environment::BaseContainer>{});
    }
    const auto spot = guard.DetectedHidingSpot();
    if (spot.IsAlive() && spot.Get() != hideSpot_.Get()) {
        HideSpot.SetValue(spot);
    }
    hideSpot_ = spot;
}

void GuardInputLatch::LatchCommands(AIGuardController& guard) {
    if (const engine::GameObject* target = guard.SocketCheckTargetCommand().Get()) {
        Check(target->GetTransform().Position(), true);
    }
    if (engine::GameObject* target = guard.SocketAttackTargetCommand().Get()) {
        Target.SetValue(engine::Ref<engine::GameObject>(target));
        LastSeen.SetValue(target->GetTransform().Position());
        guard.SetTimer(CheckDuration.Value());
    }
    if (guard.SocketBlindlessEffect) {
        guard.SetBlindness(BlindSeconds);
    }
}

void GuardInputLatch::OnExecute() {
    if (AIGuardController* guard = Provider()) {
        LatchSenses(*guard);
        LatchCommands(*guard);
    }
    EndAction(true);
}

}  // namespace Ostrel::AI::Tasks
