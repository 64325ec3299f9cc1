/*
 * Runs a bait as coroutines that can overlap: Emitter, begun in Start, makes the noises, and
 * Deactivate is begun by each guard contact without stopping them. Both finish in Take. With a
 * living animator, Take only sets the trigger, and destruction waits for the animation event that
 * ReceiveMessage routes to OnDeactivationFinish; otherwise Take calls that method itself.
 */
#include "game/ai/security/BaitNoise.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Message.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/SonicManager.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BaitNoise>("BaitNoise")
        .Base<engine::Behaviour>()
        .Field("Duration", &BaitNoise::Duration)
        .Field("Interval", &BaitNoise::Interval)
        .Field("Delay", &BaitNoise::Delay)
        .Field("DeactivationTime", &BaitNoise::DeactivationTime);
    return true;
}();

}  // namespace

void BaitNoise::Start() {
    animator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    if (!animator_.IsAlive()) {
        engine::Debug::LogWarning("BaitNoise '" + GetGameObject().Name() +
                                  "': no Animator; the bait is removed without its take animation");
    }
    StartRoutine(Emitter());
}

engine::Routine BaitNoise::Emitter() {
    co_await engine::WaitForSeconds(Delay);
    if (Interval <= 0.0f && Duration > 0.0f) {
        engine::Debug::LogWarning("BaitNoise '" + GetGameObject().Name() +
                                  "': Interval must be above 0; the bait makes one noise");
        // Zero makes the loop below fall through, so Take follows the single noise without a
        // further wait.
        Duration = 0.0f;
        SonicManager::EmitNoise(GetGameObject(), SonicEvent::BaltNoise);
    }
    while (Duration > 0.0f) {
        // Lowered before the wait, so a partial interval still earns a noise: Duration 5 with
        // Interval 2 goes 3, 1, -1, giving noises at 0, 2 and 4 s after Delay and Take at 6 s. A
        // Duration of 0 gives none.
        Duration -= Interval;
        SonicManager::EmitNoise(GetGameObject(), SonicEvent::BaltNoise);
        co_await engine::WaitForSeconds(Interval);
    }
    Take();
}

void BaitNoise::OnTriggerEnter(engine::Collider& other) {
    // Looked up on the collider's own object only, so a contact whose object carries no character
    // is ignored.
    const auto* character = other.GetGameObject().GetComponent<Ostrel::CharacterController>();
    if (character == nullptr || character->IsDead() || character->Stunned ||
        character->IsLocalPlayer()) {
        return;
    }
    SecurityManager::OnGuardDetectBait();
    StartRoutine(Deactivate());
}

engine::Routine BaitNoise::Deactivate() {
    co_await engine::WaitForSeconds(DeactivationTime);
    Take();
}

void BaitNoise::Take() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetTrigger(kTakeTrigger);
        return;
    }
    OnDeactivationFinish();
}

void BaitNoise::OnDeactivationFinish() {
    GetGameObject().GetWorld().Destroy(&GetGameObject());
}

bool BaitNoise::ReceiveMessage(std::string_view name, const engine::MessageArg& arg) {
    static const engine::MessageTable<BaitNoise> table{
        {"OnDeactivationFinish", &BaitNoise::OnDeactivationFinish}};
    // The bait's own table is tried first; names it does not handle go on to the base class.
    return table.Dispatch(*this, name, arg) || engine::Behaviour::ReceiveMessage(name, arg);
}
