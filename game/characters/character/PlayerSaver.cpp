/*
 * Restores a saved pose in two stages. The registered setters write position and rotation straight
 * to the transform, and OnLoad then writes the same pose again around a toggle of the navigation
 * agent. The setters must therefore have run before OnLoad, which takes the transform's current
 * pose as the restored one.
 */
#include "game/characters/character/PlayerSaver.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshAgent.h"

namespace Ostrel::Character {

namespace {

// The constant exists for its initialiser, which registers the type and its two saved properties
// during static initialisation.
const bool kRegistered = [] {
    engine::RegisterType<PlayerSaver>("Ostrel.Character.PlayerSaver")
        .Base<engine::Behaviour>()
        .Property("Position", &PlayerSaver::Position, &PlayerSaver::SetPosition, engine::kSaved)
        .Property("Rotation", &PlayerSaver::Rotation, &PlayerSaver::SetRotation, engine::kSaved);
    return true;
}();

}  // namespace

engine::Vector3 PlayerSaver::Position() const {
    return GetTransform().Position();
}

void PlayerSaver::SetPosition(const engine::Vector3& position) {
    GetTransform().SetPosition(position);
}

engine::Quaternion PlayerSaver::Rotation() const {
    return GetTransform().Rotation();
}

void PlayerSaver::SetRotation(const engine::Quaternion& rotation) {
    GetTransform().SetRotation(rotation);
}

void PlayerSaver::OnLoad() {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.Position();
    const engine::Quaternion rotation = transform.Rotation();
    engine::NavMeshAgent* agent = GetComponent<engine::NavMeshAgent>();
    if (agent == nullptr) {
        engine::Debug::LogWarningFormat(
            "PlayerSaver on '{0}' finds no navigation agent on its object; the restored pose is "
            "applied without one",
            GetGameObject().Name());
        transform.SetPositionAndRotation(position, rotation);
        return;
    }
    agent->SetEnabled(!agent->Enabled());
    transform.SetPositionAndRotation(position, rotation);
    // The flag is read afresh, so two flips restore the initial state: on, off, on for an enabled
    // agent and off, on, off for a disabled one. The pose has to be written between them.
    agent->SetEnabled(!agent->Enabled());
}

}  // namespace Ostrel::Character
