/*
 * Moves one occupant in and out of a slot and keeps the slot's record of it in step with the
 * scene. Put, Extract and PutFromContainer share one shape: they check the slot and the contents
 * first and return with a warning before changing anything, then move the transform, update the
 * record and notify the contents and the owners. The record is contents_, Contain, ContainParent
 * and UsedContainer, written together when the slot is filled and reset together by Clear.
 */
#include "game/world/environment/BaseContainer.h"

#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/progress/Statistics.h"

namespace Ostrel::Environment {

namespace {

// UsedContainer alone is registered as saved, and contents_ is not registered at all, so a
// restored slot can be marked used while holding nothing.
const bool kRegistered = [] {
    engine::RegisterType<BaseContainer>("Ostrel.Environment.BaseContainer")
        .Base<engine::Behaviour>()
        .Field("UsedContainer", &BaseContainer::UsedContainer, engine::kAuthored | engine::kSaved)
        .Field("ContainerPlace", &BaseContainer::ContainerPlace)
        .Field("PutPoint", &BaseContainer::PutPoint)
        .Field("VisibilityContain", &BaseContainer::VisibilityContain)
        .Field("IsPlayer", &BaseContainer::IsPlayer)
        .Field("ContainEnemy", &BaseContainer::ContainEnemy)
        .Field("ContainPlayer", &BaseContainer::ContainPlayer)
        .Field("IsSeat", &BaseContainer::IsSeat)
        .Field("EnemyPoint", &BaseContainer::EnemyPoint)
        .Field("CharacterPoint", &BaseContainer::CharacterPoint)
        .Field("WearableObjectPoint", &BaseContainer::WearableObjectPoint);
    return true;
}();

constexpr const char* kUsedContainerEvent = "UsedContainer";

// Makes `contents` a child of `point` at zero local offset and rotation.
void AttachUnder(engine::Transform& contents, engine::Transform& point) {
    // The parent is set first because the local pose below is relative to it.
    contents.SetParent(&point, true);
    contents.SetLocalPosition(engine::Vector3::Zero());
    contents.SetLocalRotation(engine::Quaternion::Identity());
}

}  // namespace

IContainerOwner* BaseContainer::Owner() const {
    return dynamic_cast<IContainerOwner*>(owner_.Get());
}

void BaseContainer::SetOwner(engine::Component* owner) {
    if (owner != nullptr && dynamic_cast<IContainerOwner*>(owner) == nullptr) {
        engine::Debug::LogWarningFormat(
            "Container '{0}': '{1}' cannot own it: it is not a container owner", Name(),
            owner->Name());
        owner_.Reset();
        return;
    }
    owner_ = engine::Ref<engine::Component>(owner);
}

IWearable* BaseContainer::Contents() const {
    engine::Component* held = contents_.Get();
    // An occupant whose destruction has begun already counts as gone, so no caller works on a
    // dying component.
    if (held == nullptr || held->IsDestroying()) {
        return nullptr;
    }
    return dynamic_cast<IWearable*>(held);
}

bool BaseContainer::IsEmpty() const {
    IContainerOwner* owner = Owner();
    // The tag is searched for the substring, so a longer tag that contains "Player" also takes
    // this branch.
    if (owner != nullptr && owner->OwnerObject().Tag().find("Player") != std::string::npos) {
        return !Contain.IsAlive();
    }
    return !UsedContainer;
}

// Live contents are tested first, so the second reason is reached only when UsedContainer, or
// Contain on a player-tagged owner's slot, outlived the occupant.
const char* BaseContainer::FullReason() const {
    if (Contents() != nullptr) {
        return "it already holds something";
    }
    if (!IsEmpty()) {
        return "it was used and not emptied (its occupant is gone)";
    }
    return nullptr;
}

bool BaseContainer::OccupantDestroyed() const {
    // The handle stays set after the component dies and is reset by Clear, which tells a lost
    // occupant from a slot that was never filled.
    return !contents_.Handle().IsEmpty() && Contents() == nullptr;
}

bool BaseContainer::Accepts(IWearable& contents) const {
    IContainerCharacter* character = contents.Character();
    if (character == nullptr) {
        return true;
    }
    return character->IsLocalPlayer() ? ContainPlayer : ContainEnemy;
}

engine::Transform& BaseContainer::PointOr(const engine::Ref<engine::Transform>& point) const {
    engine::Transform* set = point.Get();
    return set != nullptr ? *set : GetTransform();
}

void BaseContainer::ApplyVisibility() {
    IWearable* contents = Contents();
    if (contents == nullptr) {
        return;
    }
    if (VisibilityContain) {
        IContainerCharacter* character = contents->Character();
        // The argument is true for the local player alone; another character or a thing is shown
        // with false.
        contents->Show(character != nullptr && character->IsLocalPlayer());
    } else {
        contents->Hide({});
    }
}

void BaseContainer::Put(engine::Component& obj) {
    auto* wearable = dynamic_cast<IWearable*>(&obj);
    if (wearable == nullptr || obj.IsDestroying()) {
        engine::Debug::LogWarningFormat("Container '{0}': cannot put '{1}' in: {2}", Name(),
                                        obj.Name(),
                                        wearable == nullptr ? "it cannot be held" : "destroyed");
        return;
    }
    if (const char* full = FullReason()) {
        engine::Debug::LogWarningFormat("Container '{0}': cannot put '{1}' in: {2}", Name(),
                                        obj.Name(), full);
        return;
    }
    if (!Accepts(*wearable)) {
        // Accepts refuses characters only, so Character() is not null in this branch.
        engine::Debug::LogWarningFormat(
            "Container '{0}': cannot put '{1}' in: it does not accept {2} ({3} is off)", Name(),
            obj.Name(), wearable->Character()->IsLocalPlayer() ? "the player" : "characters",
            wearable->Character()->IsLocalPlayer() ? "ContainPlayer" : "ContainEnemy");
        return;
    }
    IContainerCharacter* character = wearable->Character();
    engine::Transform& moved = wearable->WearableTransform();
    contents_ = engine::Ref<engine::Component>(obj);
    Contain = engine::Ref<engine::GameObject>(wearable->WearableObject());
    // Parent and position are read before the branches below move the contents; read later, they
    // would describe the slot's point instead of the place the contents came from.
    ContainParent = engine::Ref<engine::Transform>(moved.Parent());
    UsedContainer = true;
    PutPoint = moved.Position();
    if (character == nullptr) {
        AttachUnder(moved, PointOr(WearableObjectPoint));
    } else if (!character->IsLocalPlayer()) {
        AttachUnder(moved, PointOr(EnemyPoint));
        ApplyVisibility();
    } else {
        // The player is moved without a new parent, and ApplyVisibility is not called, so
        // VisibilityContain has no effect on a player put in this way.
        const engine::Transform& point = PointOr(CharacterPoint);
        moved.SetPositionAndRotation(point.Position(), point.Rotation());
        Statistics::CustomEvent(kUsedContainerEvent);
        character->SetMovementEnabled(false);
        character->StopBattleMode(false);
        character->HideImmediate();
    }
    // The callbacks come last, so both the contents and the owner see a filled slot and the final
    // pose.
    wearable->OnPlacedInContainer(*this, character != nullptr);
    if (IContainerOwner* owner = Owner()) {
        owner->OnContentsPlaced(*wearable);
    }
}

void BaseContainer::Extract(engine::Transform* extractPivot) {
    IWearable* contents = Contents();
    if (contents == nullptr) {
        engine::Debug::LogWarningFormat(
            "Container '{0}': nothing to extract: {1}", Name(),
            OccupantDestroyed() ? "its occupant was destroyed" : "it is empty");
        return;
    }
    engine::Transform& moved = contents->WearableTransform();
    engine::Vector3 position;
    engine::Quaternion rotation;
    if (extractPivot != nullptr) {
        position = extractPivot->Position();
        rotation = extractPivot->Rotation();
    } else {
        // With PutPoint (4, 1, 7) and this object at height 0, a slot that is not a carry slot
        // releases its contents at (4, 0, 7). A carry slot has travelled since the pick-up, so it
        // uses where the contents are now.
        const engine::Vector3 ground = IsPlayer ? moved.Position() : PutPoint;
        position = engine::Vector3(ground.x, GetTransform().Position().y, ground.z);
        rotation = moved.Rotation();
    }
    // A parent destroyed meanwhile leaves the contents at the scene's root.
    moved.SetParent(ContainParent.Get(), true);
    // Called after the parent is restored, so the pose is applied under the final parent and not
    // under the slot's point.
    contents->OnExtractFromContainer(position, rotation);
    contents->Show(false);
    if (IContainerCharacter* character = contents->Character()) {
        character->SetMovementEnabled(true);
    }
    if (IContainerOwner* owner = Owner()) {
        owner->OnContentsRemoved(*contents);
    }
    // Cleared last: while the contents and the owner are being told, the slot still reports its
    // occupant.
    Clear();
}

void BaseContainer::PutFromContainer(BaseContainer& source) {
    if (&source == this) {
        engine::Debug::LogWarningFormat("Container '{0}': cannot move its contents into itself",
                                        Name());
        return;
    }
    // This slot's own state is checked before the source's, so a full target is reported even when
    // the source is empty.
    if (const char* full = FullReason()) {
        engine::Debug::LogWarningFormat("Container '{0}': cannot take the contents of '{1}': {2}",
                                        Name(), source.Name(), full);
        return;
    }
    IWearable* contents = source.Contents();
    if (contents == nullptr) {
        engine::Debug::LogWarningFormat(
            "Container '{0}': cannot take the contents of '{1}': {2}", Name(), source.Name(),
            source.OccupantDestroyed() ? "its occupant was destroyed" : "it is empty");
        return;
    }
    if (!Accepts(*contents)) {
        engine::Debug::LogWarningFormat(
            "Container '{0}': cannot take '{1}' from '{2}': it does not accept {3}", Name(),
            source.contents_->Name(), source.Name(),
            contents->Character()->IsLocalPlayer() ? "the player" : "characters");
        return;
    }
    IContainerCharacter* character = contents->Character();
    contents_ = source.contents_;
    Contain = source.Contain;
    // The original parent travels with the contents. Taking the source's point instead would leave
    // a body, once extracted, attached to whoever had carried it.
    ContainParent = source.ContainParent;
    UsedContainer = true;
    engine::Transform& moved = contents->WearableTransform();
    // Any character goes under EnemyPoint here, the local player included; CharacterPoint is used
    // by Put alone.
    AttachUnder(moved, PointOr(character != nullptr ? EnemyPoint : WearableObjectPoint));
    // Read after the move, unlike in Put: a later Extract without a pivot from a slot that is not
    // a carry slot releases the contents at this slot's point.
    PutPoint = moved.Position();
    ApplyVisibility();
    // The source is emptied before any callback, so its owner already sees an empty slot, whereas
    // in Extract the owner is told before Clear. The local `contents` pointer keeps the occupant
    // reachable for the calls below.
    source.Clear();
    if (IContainerOwner* owner = source.Owner()) {
        owner->OnContentsRemoved(*contents);
    }
    if (IContainerOwner* owner = Owner()) {
        owner->OnContentsPlaced(*contents);
    }
    contents->OnChangeContainer(*this);
    // Stashing a body from a carry slot reaches this block, and taking one into a carry slot
    // reaches the next; a move between two carry slots runs both, the source's carrier first.
    if (IContainerOwner* owner = source.Owner(); source.IsPlayer && owner != nullptr) {
        if (IContainerCharacter* carrier = owner->Character()) {
            carrier->OnChangePersonalContainer(source, *this);
        }
    }
    if (IContainerOwner* owner = Owner(); IsPlayer && owner != nullptr) {
        if (IContainerCharacter* carrier = owner->Character()) {
            carrier->OnChangePersonalContainer(*this, source);
        }
    }
}

// The owner and PutPoint are kept, so the slot can be filled again without another SetOwner.
void BaseContainer::Clear() {
    contents_.Reset();
    Contain.Reset();
    ContainParent.Reset();
    UsedContainer = false;
}

}  // namespace Ostrel::Environment
