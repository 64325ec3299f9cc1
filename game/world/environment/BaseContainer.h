#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IContainerOwner.h"
#include "game/world/environment/IWearable.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine

namespace Ostrel::Environment {

// A one-slot holder of one IWearable: a character's own carry slot or the
// occupant slot of a hiding place. It reports placements and removals to its
// Owner. Contents and owner are components implementing IWearable and
// IContainerOwner, held by reference: a destroyed one reads as none.
//
// Requests that do not fit (a Put into a full slot, an Extract from an empty
// one, contents that were destroyed, contents the slot does not accept) are
// warnings naming the container's object, and change nothing. Main thread
// only.
class BaseContainer : public engine::Behaviour, public GameSave::ISaved {
public:
    // Authored.
    bool IsPlayer = false;       // a character's own carry slot
    bool IsSeat = false;         // a seat-like hiding place
    bool ContainEnemy = false;   // accepts a carried body or object
    bool ContainPlayer = false;  // accepts the player
    // Where contents are put: a thing under WearableObjectPoint, a
    // non-player character under EnemyPoint, the player moved to
    // CharacterPoint (not parented). An unset point stands for this
    // container's own transform.
    engine::Ref<engine::Transform> WearableObjectPoint;
    engine::Ref<engine::Transform> EnemyPoint;
    engine::Ref<engine::Transform> CharacterPoint;

    // The held scene object (written by the owning character on its own
    // carry slot when contents are placed).
    engine::Ref<engine::GameObject> Contain;
    // Saved: the slot was ever used.
    bool UsedContainer = false;
    // The contents' world position when they were put in.
    engine::Vector3 PutPoint;

    // The owner, or null (none set, or destroyed).
    [[nodiscard]] IContainerOwner* Owner() const;
    // Makes `owner` the owner; it must implement IContainerOwner (else a
    // warning and no owner). Null clears it.
    void SetOwner(engine::Component* owner);

    // The held contents, or null.
    [[nodiscard]] IWearable* Contents() const;

    // For a slot whose owner's object is tagged with a tag containing
    // "Player": no contents held. Any other container: never used.
    [[nodiscard]] bool IsEmpty() const;

    // Puts `obj` (a component implementing IWearable) into the slot.
    void Put(engine::Component& obj);
    // Takes the contents out, to the pose of `extractPivot` when given.
    void Extract(engine::Transform* extractPivot);
    // Moves `source`'s contents into this empty slot when it accepts them.
    void PutFromContainer(BaseContainer& source);

    void OnLoad() override {}

protected:
    engine::Ref<engine::Component> contents_;
    engine::Ref<engine::Component> owner_;
};

}  // namespace Ostrel::Environment
