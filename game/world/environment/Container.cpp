/*
 * Turns a scene object into a hiding place by deciding which slot operation an interaction means
 * and playing the sounds that follow. Awake must run first, since it finds or adds the slot and
 * makes this component its owner. InteractStart and ForceExtract then call the slot, which reports
 * back through OnContentsPlaced and OnContentsRemoved, so the sounds follow the actual placement
 * or removal and not the request. Selection and mission state queries read the same slot.
 */
#include "game/world/environment/Container.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/ISelectionMarker.h"
#include "game/world/environment/IWearable.h"

namespace Ostrel::Environment {

namespace {

const bool kRegistered = [] {
    engine::RegisterEnum<Container::Mode>("Ostrel.Environment.Container.Mode",
                                          {{"SinglePut", 0}, {"PutPush", 1}});
    engine::RegisterType<Container>("Ostrel.Environment.Container")
        .Base<engine::Behaviour>()
        .Field("ContainerMode", &Container::ContainerMode)
        .Field("ExpectedObject", &Container::ExpectedObject)
        .Field("Enter", &Container::Enter)
        .Field("Exit", &Container::Exit)
        .Field("Extract", &Container::Extract)
        .Field("PutAudioClip", &Container::PutAudioClip)
        .Field("TakeAudioClip", &Container::TakeAudioClip);
    return true;
}();

bool IsLocalPlayer(IWearable& contents) {
    IContainerCharacter* character = contents.Character();
    return character != nullptr && character->IsLocalPlayer();
}

}  // namespace

void Container::Awake() {
    BaseContainer* slot = GetComponent<BaseContainer>();
    if (slot == nullptr) {
        slot = &GetGameObject().AddComponent<BaseContainer>();
    }
    _PersonalContainer = engine::Ref<BaseContainer>(slot);
    // Without this the slot would have no owner to notify, and the hiding place would stay silent.
    slot->SetOwner(this);
    if (auto* marker = GetComponent<ISelectionMarker>()) {
        // Held as a component reference and cast back in Highlighter(), so a destroyed marker
        // reads as none.
        _Highlighter = engine::Ref<engine::Component>(*dynamic_cast<engine::Component*>(marker));
    }
}

// ---- as an interactive object ----

void Container::InteractStart(IContainerCharacter* subject) {
    BaseContainer* own = PersonalContainer();
    // A null subject also casts to null, so this one check covers both a missing subject and one
    // that is not a component.
    auto* subjectComponent = dynamic_cast<engine::Component*>(subject);
    if (own == nullptr || subjectComponent == nullptr) {
        return;
    }
    BaseContainer* hands = subject->PersonalContainer();
    // Asks for live contents and not IsEmpty(), so hands whose carried body was destroyed count as
    // free here.
    const bool handsFull = hands != nullptr && hands->Contents() != nullptr;
    if (!handsFull) {
        if (own->IsEmpty()) {
            own->Put(*subjectComponent);
        } else if (own->Contain.Get() == &subjectComponent->GetGameObject()) {
            // No pivot is passed, so with IsPlayer off the subject comes out at the x and z where
            // it climbed in, not at Exit.
            own->Extract(nullptr);
        } else if (ContainerMode == Mode::PutPush && hands != nullptr) {
            // The carry slot is the receiver here and the source in the stash below, so each
            // transfer is checked against the receiving slot's acceptance flags.
            hands->PutFromContainer(*own);
        }
        return;
    }
    if (own->IsEmpty()) {
        own->PutFromContainer(*hands);
        if (ContainerMode == Mode::SinglePut) {
            // The marker is unselected before the reference is dropped; afterwards Highlighter()
            // returns null, and both selection methods do nothing.
            HideSelection();
            _Highlighter.Reset();
        }
    }
}

ISelectionMarker* Container::Highlighter() const {
    return dynamic_cast<ISelectionMarker*>(_Highlighter.Get());
}

void Container::ShowSelection() {
    if (ISelectionMarker* marker = Highlighter()) {
        marker->Selected(kSelectionColor);
    }
}

void Container::HideSelection() {
    if (ISelectionMarker* marker = Highlighter()) {
        marker->UnSelected();
    }
}

bool Container::GetAvailability() const {
    const BaseContainer* slot = PersonalContainer();
    return slot != nullptr && slot->IsEmpty();
}

std::vector<std::string> Container::GetObjectStates() const {
    return {"Inside", "Outside"};
}

const engine::GameObject* Container::TrackedObject() const {
    // An ExpectedObject that was set but has been destroyed also falls through to the local
    // player.
    if (const engine::GameObject* expected = ExpectedObject.Get()) {
        return expected;
    }
    const auto* player = dynamic_cast<const engine::Component*>(LocalPlayerLink::Get());
    return player != nullptr ? &player->GetGameObject() : nullptr;
}

bool Container::CheckState(int state) const {
    const BaseContainer* slot = PersonalContainer();
    const engine::GameObject* tracked = TrackedObject();
    // With no slot or nothing to track this is false, so CheckState answers true for Outside (1)
    // and false for Inside (0).
    const bool inside = slot != nullptr && tracked != nullptr && slot->Contain.Get() == tracked;
    switch (state) {
        case static_cast<int>(TrackedContents::Inside):
            return inside;
        case static_cast<int>(TrackedContents::Outside):
            return !inside;
        default:
            return false;
    }
}

std::optional<engine::RoutineHandle> Container::ForceExtract(IContainerCharacter& extractor) {
    // The instant form has no use for the extractor; the animated one aligns
    // it to Extract and plays its half of the paired clips.
    static_cast<void>(extractor);
    BaseContainer* slot = PersonalContainer();
    // A destroyed occupant goes on to the slot's warning.
    if (slot == nullptr || (slot->Contents() == nullptr && !slot->OccupantDestroyed())) {
        engine::Debug::LogDebugFormat("Container '{0}': nobody to pull out", Name());
        return std::nullopt;
    }
    ExtractAtOnce();
    return std::nullopt;
}

void Container::ExtractAtOnce() {
    engine::Transform* exit = Exit.Get();
    if (exit == nullptr) {
        engine::Debug::LogWarningFormat(
            "Container '{0}': no Exit point: the occupant is released where it went in", Name());
    }
    // A null exit is passed on deliberately: the slot then works out the position itself. The slot
    // is not checked here because ForceExtract has done so.
    PersonalContainer()->Extract(exit);
}

void Container::OnContentsPlaced(IWearable& contents) {
    const engine::Vector3 here = GetTransform().Position();
    if (IsLocalPlayer(contents)) {
        const int source = GetGameObject().GetInstanceID();
        // Stopping first makes a second entry restart the loop instead of adding another one under
        // the same instance id.
        SoundManager::Stop3DSound(kHidingSound, source, true);
        SoundManager::Play3DSound(kHidingSound, here, source, 1);
    } else if (!PutAudioClip.empty()) {
        SoundManager::Play3DSound(PutAudioClip, here, 0);
    }
}

void Container::OnContentsRemoved(IWearable& contents) {
    if (IsLocalPlayer(contents)) {
        // Uses the same instance id as the start, which is how the loop of this hiding place is
        // found among others.
        SoundManager::Stop3DSound(kHidingSound, GetGameObject().GetInstanceID(), false);
    } else if (!TakeAudioClip.empty()) {
        SoundManager::Play3DSound(TakeAudioClip, GetTransform().Position(), 0);
    }
}

engine::GameObject& Container::OwnerObject() {
    return GetGameObject();
}

engine::Transform& Container::OwnerTransform() {
    return GetTransform();
}

}  // namespace Ostrel::Environment
