#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

namespace Ostrel {

class CharacterController;

// A cover position that one guard at a time may own, on a scene object of
// the layer "Shelter": the object's position is where the guard stands, its
// forward the direction it faces in cover. Owner is read and written by the
// goals and tasks that take and release the cover. While enabled, the
// shelter is ticked through the RealTimeUpdater, and a tick frees it when
// its owner is dead or destroyed, so a dead guard never holds a cover.
//
// Authored type "Ostrel.Shelter"; no authored fields.
class Shelter final : public engine::Behaviour {
public:
    // The guard holding the cover; empty: free.
    engine::Ref<CharacterController> Owner;

    // One upkeep tick: Owner is cleared when it is dead or gone.
    void CheckOwner();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The shelters' one shared operation.
class ShelterManager final {
public:
    ShelterManager() = delete;
    // When `shelter` carries a Shelter, its Owner = `character` (null frees
    // it); otherwise nothing. A null object does nothing.
    static void SetOwner(engine::GameObject* shelter, CharacterController* character);
};

}  // namespace Ostrel
