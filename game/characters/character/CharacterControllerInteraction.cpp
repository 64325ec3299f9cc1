// The character and its interaction controller: the interaction action, the
// silent kill of the controller's target, and the character as an
// interactive object (a body that can be picked up).

#include "engine/core/GameObject.h"
#include "engine/core/math/Color.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/world/environment/ISelectionMarker.h"

namespace Ostrel {

namespace {

// ShowSelection picks this tint for a stunned character and the one below for an awake one, which
// matches the Stunned condition in GetAvailability.
constexpr engine::Color kStunnedSelection{1.0f, 0.9215686f, 0.0156863f, 1.0f};
constexpr engine::Color kAwakeSelection{1.0f, 0.0f, 0.0f, 1.0f};

}  // namespace

Character::Interaction::InteractionController* CharacterController::GetInteractionController()
    const {
    return interaction_.Get();
}

void CharacterController::InteractStart() {
    if (!CanInteract || Stunned) {
        return;
    }
    if (Character::Interaction::InteractionController* interaction = interaction_.Get()) {
        interaction->InteractStart();
    }
}

// The end is not gated by CanInteract or Stunned as the start is, so an interaction already begun
// can still be closed after either of them has changed.
void CharacterController::InteractEnd() {
    if (Character::Interaction::InteractionController* interaction = interaction_.Get()) {
        interaction->InteractEnd();
    }
}

bool CharacterController::CanPerformSilentKill() const {
    const Character::Interaction::InteractionController* interaction = interaction_.Get();
    // The null test must come first, since HitTarget is asked of the controller itself.
    // CanSilentKillNow is reached only once there is a target.
    return interaction != nullptr && interaction->HitTarget() != nullptr && CanSilentKillNow();
}

bool CharacterController::SilentKill() {
    if (!CanPerformSilentKill()) {
        return false;
    }
    // Both dereferences rely on the CanPerformSilentKill call just above, which has checked the
    // controller and its target. The overload that takes the target does the kill.
    return SilentKill(*interaction_.Get()->HitTarget());
}

void CharacterController::ShowSelection() {
    if (auto* marker = GetGameObject().GetComponent<Environment::ISelectionMarker>()) {
        marker->Selected(Stunned ? kStunnedSelection : kAwakeSelection);
    }
}

void CharacterController::HideSelection() {
    if (auto* marker = GetGameObject().GetComponent<Environment::ISelectionMarker>()) {
        marker->UnSelected();
    }
}

bool CharacterController::GetAvailability() const {
    // A body already held in a container is not offered again, and an awake character is not
    // offered at all.
    return Interactable && container_.Get() == nullptr && Stunned;
}

}  // namespace Ostrel
