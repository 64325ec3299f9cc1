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
// Acceptance: a character is accepted when it is the local player and
// ContainPlayer is set, or another character and ContainEnemy is set; a thing
// that is not a character is always accepted.
//
// Requests that do not fit (a Put into a full slot, an Extract from an empty
// one, contents that were destroyed, contents the slot does not accept) are
// warnings naming the container's object, and change nothing. A slot is full
// while it holds contents or while IsEmpty() is false (a hiding place stays
// full after a checkpoint restore brought back UsedContainer without its
// occupant). Main thread only.
class BaseContainer : public engine::Behaviour, public GameSave::ISaved {
public:
    // Authored.
    bool IsPlayer = false;           // a character's own carry slot
    bool IsSeat = false;             // a seat-like hiding place
    bool ContainEnemy = true;        // accepts characters other than the local player
    bool ContainPlayer = true;       // accepts the local player
    bool VisibilityContain = false;  // a held body stays shown (else it is hidden)
    // Where contents are put: a thing under WearableObjectPoint, a
    // non-player character under EnemyPoint, the player moved to
    // CharacterPoint (not parented). An unset point stands for this
    // container's own transform.
    engine::Ref<engine::Transform> WearableObjectPoint;
    engine::Ref<engine::Transform> EnemyPoint;
    engine::Ref<engine::Transform> CharacterPoint;
    // Authored for the level's layout; no operation reads it.
    engine::Ref<engine::Transform> ContainerPlace;

    // The held scene object (written by the owning character on its own
    // carry slot when contents are placed).
    engine::Ref<engine::GameObject> Contain;
    // The contents' parent before they were put in (none for a root);
    // restored when they are taken out.
    engine::Ref<engine::Transform> ContainParent;
    // Saved: set while something was put in and not taken out.
    bool UsedContainer = false;
    // The contents' world position when they were put in.
    engine::Vector3 PutPoint;

    // The owner, or null (none set, or destroyed).
    [[nodiscard]] IContainerOwner* Owner() const;
    // Makes `owner` the owner; it must implement IContainerOwner (else a
    // warning and no owner). Null clears it.
    void SetOwner(engine::Component* owner);

    // The held contents, or null (none, or destroyed).
    [[nodiscard]] IWearable* Contents() const;

    // Contents were put in and have been destroyed (or are being) since.
    [[nodiscard]] bool OccupantDestroyed() const;

    // For a slot whose owner's object is tagged with a tag containing
    // "Player": no contents held (whatever UsedContainer says). Any other
    // container: UsedContainer clear (whatever it holds).
    [[nodiscard]] bool IsEmpty() const;

    // Puts `obj` (a component implementing IWearable) into the slot: its
    // position kept as PutPoint, UsedContainer set; a thing parented under
    // WearableObjectPoint, another character under EnemyPoint (zero local
    // pose) and its visibility applied, the local player moved to
    // CharacterPoint unparented, counted as "UsedContainer", its movement and
    // battle mode stopped and hidden at once. Then, in this order, the
    // contents' OnPlacedInContainer(this, contents is a character) and the
    // owner's OnContentsPlaced(contents).
    void Put(engine::Component& obj);
    // Takes the contents out: their parent restored, then
    // OnExtractFromContainer at the pivot's pose, or without a pivot at
    // (x, z) of their current position (a carry slot) or of PutPoint (any
    // other slot), at the height of this container's object, keeping their
    // rotation; then Show(false), a character's movement enabled, the owner's
    // OnContentsRemoved, and the slot emptied. `extractPivot` may be null.
    void Extract(engine::Transform* extractPivot);
    // Moves `source`'s contents into this empty slot when it accepts them
    // (under EnemyPoint or WearableObjectPoint, visibility applied, `source`
    // emptied), then tells source's owner OnContentsRemoved, this owner
    // OnContentsPlaced, the contents OnChangeContainer(this), and the owning
    // character of each carry slot involved OnChangePersonalContainer
    // (source slot: (source, this), then this slot: (this, source)).
    void PutFromContainer(BaseContainer& source);
    // Forgets the contents (Contain, ContainParent, UsedContainer) without
    // telling anybody.
    void Clear();

    void OnLoad() override {}

protected:
    engine::Ref<engine::Component> contents_;
    engine::Ref<engine::Component> owner_;

private:
    // Why this slot cannot take new contents, or null when it can.
    [[nodiscard]] const char* FullReason() const;
    [[nodiscard]] bool Accepts(IWearable& contents) const;
    // Shows or hides the held contents as VisibilityContain says.
    void ApplyVisibility();
    [[nodiscard]] engine::Transform& PointOr(const engine::Ref<engine::Transform>& point) const;
};

}  // namespace Ostrel::Environment
