/*
 * Keeps the carried weapon object in step with the current slot. Slot choices run through
 * ChangeWeapon, which destroys the old object, makes the new one from the weapon table, applies
 * its animation set and announces the change. Two indices are involved: currentWeaponIndex_ is the
 * slot wanted, chosenSlot_ the slot last acted on. They can differ, because SetCurrentWeaponIndex
 * stores a number and builds nothing.
 */
#include "game/weapons/firearms/Arsenal.h"

#include <memory>
#include <optional>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/config/ConfigWeapons.h"
#include "game/world/visibility/VisibleObject.h"

namespace Ostrel::Weapon {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<Ostrel::Weapon::Equipment>("Ostrel.Weapon.Equipment")
        .Field("Name", &Equipment::Name, engine::kAuthored | engine::kSaved)
        .Field("Bullets", &Equipment::Bullets, engine::kAuthored | engine::kSaved);
    // The index is restored through its plain setter, which makes no weapon object; OnLoad
    // schedules the change that does.
    engine::RegisterType<Arsenal>("Ostrel.Weapon.Arsenal")
        .Base<engine::Behaviour>()
        .Field("Equipment", &Arsenal::Equipment,
               engine::kAuthored | engine::kSaved | engine::kStoredAsArray)
        .Property("CurrentWeaponIndex", &Arsenal::CurrentWeaponIndex,
                  &Arsenal::SetCurrentWeaponIndex, engine::kSaved)
        .Field("StartIndex", &Arsenal::StartIndex);
    return true;
}();

// The table row of a weapon key, or none (an empty key is an empty slot).
std::optional<DB::Weapon> TableRow(const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::shared_ptr<DB::ConfigWeapons> table = DB::ConfigWeapons::Instance();
    return table ? table->GetWeapon(name) : std::nullopt;
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// beats a direct second child. The root itself is not tested.
engine::Transform* FindChild(engine::Transform& root, std::string_view name) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::Transform& child = root.GetChild(i);
        if (child.Name() == name) {
            return &child;
        }
        if (engine::Transform* found = FindChild(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

// The pointer leads into the slot vector, so adding or removing slots can leave it dangling.
Equipment* Arsenal::CurrentEquipment() {
    if (currentWeaponIndex_ < 0 || currentWeaponIndex_ >= SlotCount()) {
        return nullptr;
    }
    return &Equipment[static_cast<std::size_t>(currentWeaponIndex_)];
}

bool Arsenal::CurrentSlot(std::string& name, int& bullets) const {
    if (currentWeaponIndex_ < 0 || currentWeaponIndex_ >= SlotCount()) {
        return false;
    }
    // The type is written in full because inside the class the plain name Equipment means the slot
    // vector.
    const ::Ostrel::Weapon::Equipment& slot =
        Equipment[static_cast<std::size_t>(currentWeaponIndex_)];
    name = slot.Name;
    bullets = slot.Bullets;
    return true;
}

AbstractWeapon* Arsenal::CurrentWeapon() {
    return weapon_.Get();
}

// Returns the first slot that passes the filters, or -1. The starting slot is tried last, at
// offset equal to count, so it can be the answer itself. Callers rule out an empty slot list
// beforehand, since slot 0 may be read for its type.
int Arsenal::StepFrom(int index, int step, bool nonEmpty, bool sameType) const {
    const int count = SlotCount();
    const auto typeOf = [](const std::string& name) {
        const std::optional<DB::Weapon> row = TableRow(name);
        return row ? std::optional<DB::WeaponType>(row->Type) : std::nullopt;
    };
    // An index outside the slots counts as slot 0, so one step forward from -1 gives slot 1 when
    // there are at least two.
    const int from = index < 0 || index >= count ? 0 : index;
    const std::optional<DB::WeaponType> currentType =
        sameType ? typeOf(Equipment[static_cast<std::size_t>(from)].Name) : std::nullopt;
    for (int offset = 1; offset <= count; ++offset) {
        // C++ keeps the sign of the dividend in %, hence the added count: with 3 slots, going back
        // from 0 gives -1 % 3 = -1, then 2.
        const int candidate = ((from + step * offset) % count + count) % count;
        const ::Ostrel::Weapon::Equipment& slot = Equipment[static_cast<std::size_t>(candidate)];
        if (nonEmpty && slot.Bullets <= 0) {
            continue;
        }
        // A starting slot without a table row has no type, which turns this filter off.
        if (currentType && typeOf(slot.Name) != currentType) {
            continue;
        }
        return candidate;
    }
    return -1;
}

void Arsenal::NextWeapon(bool nonEmpty, bool tryPreserveType) {
    if (Equipment.empty()) {
        return;
    }
    int next = -1;
    if (tryPreserveType) {
        next = StepFrom(currentWeaponIndex_, 1, nonEmpty, true);
    }
    // The second pass matters when no slot of the current type, the current one included, has
    // bullets. While the current weapon still has some, the first pass can come back to it and the
    // selection stays.
    if (next < 0) {
        next = StepFrom(currentWeaponIndex_, 1, nonEmpty, false);
    }
    if (next >= 0) {
        ChangeWeapon(next, false);
    }
}

void Arsenal::PrevWeapon() {
    if (Equipment.empty()) {
        return;
    }
    // Without filters the first candidate is accepted, so the result is a valid slot; with a
    // single slot it is that same slot.
    ChangeWeapon(StepFrom(currentWeaponIndex_, -1, false, false), false);
}

void Arsenal::Start() {
    if (!Equipment.empty()) {
        ChangeWeapon(StartIndex, false);
    }
}

void Arsenal::ChangeWeapon(int index, bool force) {
    if (index < 0) {
        return;
    }
    if (Equipment.empty()) {
        engine::Debug::LogWarningFormat("{0}: no weapon slots; weapon change to slot {1} ignored",
                                        Name(), index);
        return;
    }
    if (index >= SlotCount()) {
        index = SlotCount() - 1;
    }
    // Stored before the early return, so the index is corrected even when nothing is rebuilt: if
    // the setter left 2 while slot 1 was chosen, asking for 1 puts 1 back.
    currentWeaponIndex_ = index;
    if (index == chosenSlot_ && !force) {
        return;
    }
    chosenSlot_ = index;
    // The old object goes first because TakeWeapon can return without making one, and the slot
    // must then show no weapon.
    DropWeapon();
    TakeWeapon(index);
    const std::string& name = Equipment[static_cast<std::size_t>(index)].Name;
    const AbstractWeapon* weapon = weapon_.Get();
    // The weapon's own set wins over the slot's key. The key is used even when no weapon object
    // was made, and an empty key leaves the animation unchanged.
    ApplyAnimationSet(weapon != nullptr && !weapon->AnimationSet.empty() ? weapon->AnimationSet
                                                                         : name);
    AnnounceChange(index);
}

void Arsenal::DropWeapon() {
    if (engine::GameObject* object = weaponObject_.Get()) {
        object->GetWorld().Destroy(object);
    }
    // Both references are cleared here, so CurrentWeapon is null at once and stays so if no new
    // weapon follows.
    weaponObject_.Reset();
    weapon_.Reset();
}

void Arsenal::TakeWeapon(int slot) {
    const std::string& name = Equipment[static_cast<std::size_t>(slot)].Name;
    const std::optional<DB::Weapon> row = TableRow(name);
    if (!row) {
        if (!name.empty()) {
            engine::Debug::LogWarningFormat(
                "{0}: weapon slot {1} names \"{2}\", which the weapon table lacks; no weapon",
                Name(), slot, name);
        }
        return;
    }
    // A row without a template is accepted silently, unlike a key missing from the table.
    if (!row->prefab) {
        return;
    }
    engine::GameObject& object = engine::Instantiate(*row->prefab, &Socket());
    // Recorded before the component check, so that an object without a weapon component is still
    // destroyed at the next change.
    weaponObject_ = object;
    AbstractWeapon* weapon = object.GetComponentInChildren<AbstractWeapon>(true);
    if (weapon == nullptr) {
        engine::Debug::LogWarningFormat("{0}: the template of weapon \"{1}\" carries no weapon",
                                        Name(), name);
        return;
    }
    // Attach comes before the weapon is published through weapon_, so CurrentWeapon does not
    // return one without its owner and slot.
    weapon->Attach(GetComponent<CharacterController>(), this, slot, name);
    weapon_ = *weapon;
}

engine::Transform& Arsenal::Socket() const {
    if (engine::Transform* socket = FindChild(GetTransform(), kSocketRightHand)) {
        return *socket;
    }
    return GetTransform();
}

void Arsenal::ApplyAnimationSet(const std::string& name) {
    if (name.empty()) {
        return;
    }
    if (auto* animation = GetComponent<Character::AnimationController>()) {
        animation->ApplyWeaponAnimationSet(name);
    }
}

void Arsenal::AnnounceChange(int index) {
    if (OnWeaponChanged.IsEmpty()) {
        return;
    }
    OnWeaponChanged.Invoke(index);
    const int source = GetGameObject().GetInstanceID();
    // The object's instance id marks the sound's source; stopping before playing keeps quick
    // changes from piling up sounds.
    SoundManager::Stop3DSound(kChangeSound, source, true);
    SoundManager::Play3DSound(kChangeSound, GetTransform().Position(), source);
}

void Arsenal::Show() {
    if (weaponObject_.Get() == nullptr) {
        return;
    }
    if (auto* visible = weaponObject_->GetComponentInChildren<VisibleObject>(true)) {
        visible->Show();
    }
}

void Arsenal::Hide() {
    if (weaponObject_.Get() == nullptr) {
        return;
    }
    if (auto* visible = weaponObject_->GetComponentInChildren<VisibleObject>(true)) {
        visible->Hide(false, {});
    }
}

// The unforced change first builds the weapon if the index was set without one, or if nothing has
// been chosen yet; otherwise it leaves the object alone. Show and Hide act on whatever object
// exists.
void Arsenal::ShowImmediate() {
    ChangeWeapon(currentWeaponIndex_, false);
    if (weaponObject_.Get() == nullptr) {
        return;
    }
    if (auto* visible = weaponObject_->GetComponentInChildren<VisibleObject>(true)) {
        visible->ShowImmediate();
    }
}

void Arsenal::HideImmediate() {
    ChangeWeapon(currentWeaponIndex_, false);
    if (weaponObject_.Get() == nullptr) {
        return;
    }
    if (auto* visible = weaponObject_->GetComponentInChildren<VisibleObject>(true)) {
        visible->HideImmediate();
    }
}

void Arsenal::OnLoad() {
    StartRoutine(ReselectAfterLoad());
}

engine::Routine Arsenal::ReselectAfterLoad() {
    co_await engine::NextFrame{};
    if (!Equipment.empty()) {
        // Forced because the restored index may equal chosenSlot_ while the restored slot names
        // another weapon; unforced, the old object would stay.
        ChangeWeapon(CurrentWeaponIndex(), true);
    }
}

}  // namespace Ostrel::Weapon
