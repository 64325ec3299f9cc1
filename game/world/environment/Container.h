#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Color.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/IContainerOwner.h"
#include "game/world/environment/IInteractable.h"
#include "game/world/environment/IObjectStateProvider.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Ostrel::Environment {

class BaseContainer;
class IContainerCharacter;
class IWearable;
class ISelectionMarker;

// A hiding place: the component beside its occupant slot, a BaseContainer on
// the same object (added when the object has none), which it owns when it
// wakes. The player climbs in and out of the slot, carried bodies are
// stashed in it, and a guard pulls the occupant out (ForceExtract).
//
// Hiding places carry no animation sets in this build, so every extraction
// takes the instant form; an animated form (the extractor aligned to Extract,
// the occupant thrown out to Exit by the hiding place's animation) is a
// routine that ForceExtract starts instead and whose handle it returns. Main
// thread only.
//
// As an interactive object the player selects it like any other (kind
// Container; available while its slot is empty, the player inside reaching it
// through the interaction controller's own path) and the interaction acts at
// once on the subject's carry slot and its own slot: climb in, climb out,
// stash a carried body, or (mode PutPush) take a body out.
class Container : public engine::Behaviour,
                  public IContainerOwner,
                  public GameSave::ISaved,
                  public Character::Interaction::IInteractionItem,
                  public Character::Interaction::IInteractable,
                  public IObjectStateProvider {
public:
    // SinglePut: a body stashed here stays and the hiding place is never
    // highlighted again; PutPush: a body can be taken out again. Authored.
    enum class Mode { SinglePut = 0, PutPush = 1 };
    // The states mission conditions test, by index.
    enum class TrackedContents { Inside = 0, Outside = 1 };
    static constexpr engine::Color kSelectionColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

    Mode ContainerMode = Mode::SinglePut;
    // The object the mission states track; none means the local player's.
    engine::Ref<engine::GameObject> ExpectedObject;
    // Authored points: where the player stands to climb in, where the
    // occupant is put when it climbs or is thrown out, and where a guard
    // stands to pull it out.
    engine::Ref<engine::Transform> Enter;
    engine::Ref<engine::Transform> Exit;
    engine::Ref<engine::Transform> Extract;
    // Sound names of the SoundManager, played at the hiding place when
    // something other than the local player is put in or taken out; empty
    // for none.
    std::string PutAudioClip;
    std::string TakeAudioClip;

    // The looping sound of the player hiding inside, keyed by the hiding
    // place's object instance id.
    static constexpr const char* kHidingSound = "Container_hiding";

    // The occupant slot, or null before the container woke or once the slot
    // was destroyed.
    [[nodiscard]] BaseContainer* PersonalContainer() const { return _PersonalContainer.Get(); }

    // A guard (`extractor`) pulls the occupant out. Instantly (the only form
    // this build has) the occupant is taken out to Exit's pose at once and
    // none is returned; an animated extraction returns the handle of its
    // routine, which the caller waits on. An empty slot returns none and
    // changes nothing (the occupant may have climbed out meanwhile); without
    // an Exit point the occupant is released where it went in, with a warning.
    std::optional<engine::RoutineHandle> ForceExtract(IContainerCharacter& extractor);

    // IContainerOwner: sounds at the hiding place. The local player going in
    // restarts kHidingSound, coming out fades it; anything else plays
    // PutAudioClip or TakeAudioClip. A hiding place is no character.
    void OnContentsPlaced(IWearable& contents) override;
    void OnContentsRemoved(IWearable& contents) override;
    [[nodiscard]] engine::GameObject& OwnerObject() override;
    [[nodiscard]] engine::Transform& OwnerTransform() override;
    [[nodiscard]] IContainerCharacter* Character() override { return nullptr; }

    void OnLoad() override {}

    // IInteractionItem. `subject` is a character component (null does
    // nothing: guards use ForceExtract). Hands empty and slot empty: climb
    // in; hands empty and the subject inside: climb out; hands empty and a
    // body inside: take it (PutPush) or nothing (SinglePut); hands full and
    // slot empty: stash; hands full and slot full: nothing.
    void InteractStart(IContainerCharacter* subject) override;
    void InteractEnd(IContainerCharacter* /*subject*/) override {}
    [[nodiscard]] float GetDuration() const override { return 0.0f; }

    // IInteractable.
    [[nodiscard]] Character::Interaction::InteractableType InteratableType() const override {
        return Character::Interaction::InteractableType::Container;
    }
    void ShowSelection() override;
    void HideSelection() override;
    [[nodiscard]] bool GetAvailability() const override;

    // IObjectStateProvider: "Inside" while the slot holds the expected
    // object, "Outside" while it does not.
    [[nodiscard]] std::vector<std::string> GetObjectStates() const override;
    [[nodiscard]] bool CheckState(int state) const override;
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;

private:
    // Takes the occupant out to Exit at once.
    void ExtractAtOnce();

    [[nodiscard]] ISelectionMarker* Highlighter() const;
    [[nodiscard]] const engine::GameObject* TrackedObject() const;

    engine::Ref<BaseContainer> _PersonalContainer;
    engine::Ref<engine::Component> _Highlighter;
};

}  // namespace Ostrel::Environment
