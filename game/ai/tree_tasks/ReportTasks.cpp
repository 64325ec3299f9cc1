/*
 * Carries guard events out of the behaviour tree and moves a guard along a blood trail.
 * SecuritySendEvent picks the receiver by event and does not end its action, while the other two
 * tasks do their work in one execute and end with success. BloodTrailSpots is the hook that trail
 * lookups go through; the event names serve both the registered enum and SecurityEventName.
 */
#include "game/ai/tree_tasks/ReportTasks.h"

#include <array>
#include <cstddef>

#include "engine/core/Debug.h"
#include "engine/core/Message.h"
#include "engine/core/Transform.h"
#include "engine/graph/GraphKinds.h"
#include "game/ai/security/SecurityManager.h"
#include "game/framework/core/GlobalEvents.h"

namespace Ostrel::AI::Tasks {

// constinit has the hook initialised before any dynamic initialisation runs, so code that fills it
// during start-up cannot be undone by a later constructor.
constinit Seam<std::vector<engine::Ref<engine::GameObject>>(int)> BloodTrailSpots{
    "AI::Tasks::BloodTrailSpots", "no blood trail exists"};

namespace {

// The position is the enumerator's value: index 6 is "EnemyFind", which is 6 in the enum. A new
// event needs its name at the matching place and a larger array size.
constexpr std::array<const char*, 9> kEventNames = {
    "DeadOrStun", "GuardAttack", "BloodFound",   "Unstunned",   "GuardDetectCorpse",
    "CheckPoint", "EnemyFind",   "CheckCommand", "DetectMurder"};

const bool kRegistered = [] {
    std::vector<std::pair<std::string, std::int64_t>> values;
    for (std::size_t i = 0; i < kEventNames.size(); ++i) {
        values.emplace_back(kEventNames[i], static_cast<std::int64_t>(i));
    }
    engine::RegisterEnum<SecurityEvents>("SecurityEvents", values);
    using engine::RegisterKind;
    RegisterKind<SecuritySendEvent>("SecuritySendEvent")
        .Base<engine::ActionTask>()
        .Field("SecurityEvent", &SecuritySendEvent::SecurityEvent)
        .Parameter("Target", &SecuritySendEvent::Target);
    RegisterKind<AIActionFoundStunned>("AIActionFoundStunned")
        .Base<engine::ActionTask>()
        .Parameter("Body", &AIActionFoundStunned::Body);
    RegisterKind<AIActionBloodTrack>("AIActionBloodTrack")
        .Base<engine::ActionTask>()
        .Parameter("BloodPoint", &AIActionBloodTrack::BloodPoint)
        .Parameter("BloodTrack", &AIActionBloodTrack::BloodTrack)
        .Parameter("CheckPoint", &AIActionBloodTrack::CheckPoint)
        .Field("Speed", &AIActionBloodTrack::Speed);
    return true;
}();

}  // namespace

const char* SecurityEventName(SecurityEvents event) {
    // A negative value turns into a very large index here, so one comparison covers both ends of
    // the range.
    const auto index = static_cast<std::size_t>(event);
    return index < kEventNames.size() ? kEventNames[index] : "?";
}

void SecuritySendEvent::OnExecute() {
    AIGuardController* guard = Provider();
    if (guard == nullptr) {
        return;
    }
    auto* hub = Events::GlobalEvents::Instance();
    const auto notice = engine::SendMessageOptions::DontRequireReceiver;
    // The cases that use the hub check it one by one, because the messages, the log line and the
    // corpse report work without it.
    switch (SecurityEvent) {
        case SecurityEvents::DeadOrStun:
            if (hub != nullptr) {
                // A character with no live killer reference passes null, so listeners have to
                // accept that.
                hub->OnGuardStateDead.Invoke(guard, Agent()->MyKiller.Get());
            }
            break;
        case SecurityEvents::GuardAttack:
            guard->GetGameObject().SendMessage("OnAttackEvent", {}, notice);
            break;
        case SecurityEvents::BloodFound:
            if (hub != nullptr) {
                hub->OnGuardStateBloodPath.Invoke(guard);
            }
            break;
        case SecurityEvents::Unstunned:
            engine::Debug::Log("Я очнулся");
            if (hub != nullptr) {
                hub->OnGuardUnstanned.Invoke(guard);
            }
            break;
        case SecurityEvents::GuardDetectCorpse:
            SecurityManager::OnGuardDetectCorpse();
            break;
        case SecurityEvents::CheckPoint:
            if (hub != nullptr) {
                hub->OnGuardStateCheckPoint.Invoke(guard, nullptr);
            }
            break;
        case SecurityEvents::EnemyFind:
            if (hub != nullptr) {
                hub->OnGuardStateEnemyFind.Invoke(guard, Target.Value().Get());
            }
            break;
        case SecurityEvents::CheckCommand:
            guard->GetGameObject().SendMessage("OnCommandCheckEvent", {}, notice);
            break;
        case SecurityEvents::DetectMurder:
            if (hub != nullptr) {
                hub->OnGuardMurderDetect.Invoke(guard, nullptr);
            }
            break;
    }
}

void AIActionFoundStunned::OnExecute() {
    if (engine::GameObject* body = Body.Value().Get()) {
        if (auto* character = body->GetComponent<CharacterController>()) {
            character->DiscoveredStunned = true;
        }
    }
    EndAction(true);
}

void AIActionBloodTrack::OnExecute() {
    if (AIGuardController* guard = Provider()) {
        guard->SetGoal(nullptr);
    }
    Agent()->StopLookAround();
    const auto spots = BloodTrailSpots.Call(BloodTrack.Value());
    const engine::GameObject* reached = BloodPoint.Value().Get();
    // The loop stops before the last spot, which has no successor, and the form i + 1 < size keeps
    // an empty trail from wrapping size - 1. For spots A, B, C and BloodPoint B, i = 1 matches and
    // C is next; at C nothing matches and no new destination is given. The null test keeps an
    // empty BloodPoint from matching a destroyed spot.
    for (std::size_t i = 0; reached != nullptr && i + 1 < spots.size(); ++i) {
        if (spots[i].Get() != reached) {
            continue;
        }
        if (engine::GameObject* next = spots[i + 1].Get()) {
            BloodPoint.SetFixed(engine::Ref<engine::GameObject>(next));
            CheckPoint.SetValue(next->GetTransform().Position());
            (void)Agent()->MoveToDestination(CheckPoint.Value(), Speed, 0.1f);
        }
        break;
    }
    // Success does not wait for the walk to finish; the task ends as soon as the move is ordered.
    EndAction(true);
}

}  // namespace Ostrel::AI::Tasks
