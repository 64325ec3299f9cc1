/*
 * Puts a dead guard back at its saved pose. Writing the properties only fills stored_ and
 * storedRotation_; OnLoad then applies them, so it has to run after those writes and after the
 * character's Dead flag is restored. The getters read the live transform, not the stored values.
 */
#include "game/ai/controllers/GuardSaver.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<GuardSaver>("GuardSaver")
        .Base<engine::Behaviour>()
        .Property("Position", &GuardSaver::Position, &GuardSaver::SetPosition, engine::kSaved)
        .Property("Rotation", &GuardSaver::Rotation, &GuardSaver::SetRotation, engine::kSaved);
    return true;
}();

}  // namespace

void GuardSaver::Start() {
    character_ =
        engine::Ref<Ostrel::CharacterController>(GetComponent<Ostrel::CharacterController>());
    agent_ = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
}

engine::Vector3 GuardSaver::Position() const {
    return GetTransform().Position();
}

engine::Quaternion GuardSaver::Rotation() const {
    return GetTransform().Rotation();
}

void GuardSaver::OnLoad() {
    // A restore may come before the first frame: the parts are found now then.
    if (!character_.IsAlive()) {
        Start();
    }
    const Ostrel::CharacterController* character = character_.Get();
    if (character == nullptr || !character->Dead) {
        return;
    }
    engine::NavMeshAgent* agent = agent_.Get();
    if (agent != nullptr) {
        // Switched relative to its present state, so the second switch below brings the agent back
        // to where it began: on, off, on, or off, on, off. Without an agent only the transform is
        // moved.
        agent->SetEnabled(!agent->Enabled());
    }
    GetTransform().SetPositionAndRotation(stored_, storedRotation_);
    if (agent != nullptr) {
        agent->SetEnabled(!agent->Enabled());
    }
}
