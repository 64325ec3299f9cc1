/*
 * Keeps a cover's owner up to date: enabling a shelter registers CheckOwner with the
 * RealTimeUpdater, disabling takes it off again, and ShelterManager::SetOwner changes the owner
 * from outside.
 */
#include "game/ai/tree_tasks/Shelter.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/app/RealTimeUpdater.h"

namespace Ostrel {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Shelter>("Ostrel.Shelter").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void Shelter::CheckOwner() {
    const CharacterController* owner = Owner.Get();
    // The null test comes first, as Dead can only be read from a live character.
    if (owner == nullptr || owner->Dead) {
        Owner = engine::Ref<CharacterController>();
    }
}

void Shelter::OnEnable() {
    RealTimeUpdater::Register(this, &Shelter::CheckOwner);
}

void Shelter::OnDisable() {
    RealTimeUpdater::UnRegister(this, &Shelter::CheckOwner);
}

void ShelterManager::SetOwner(engine::GameObject* shelter, CharacterController* character) {
    if (shelter == nullptr) {
        return;
    }
    if (auto* cover = shelter->GetComponent<Shelter>()) {
        // The present owner is not compared, so passing null frees the cover whoever holds it.
        cover->Owner = character != nullptr ? engine::Ref<CharacterController>(character)
                                            : engine::Ref<CharacterController>();
    }
}

}  // namespace Ostrel
