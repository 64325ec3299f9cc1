#pragma once

namespace Ostrel::Environment {
class IContainerCharacter;
}

namespace Ostrel::Character::Interaction {

// The kinds of interactive object; the values are stored in content.
enum class InteractableType {
    None = 0,
    Door = 1,
    Container = 2,
    InventoryItem = 3,
    Terminal = 4,
    Elevator = 5,
    Enemy = 6,
    WearableObject = 7,
    SuppliesItem = 8,
};

// What the local player's interaction controller selects: found as a
// component on the object of a collider on the interaction layers. The world
// is built before the characters, so the contract lives here where the first
// interactive objects (hiding places, doors) are. Main thread only.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    [[nodiscard]] virtual InteractableType InteratableType() const = 0;
    // Highlight on and off; the controller calls each once per selection
    // change.
    virtual void ShowSelection() = 0;
    virtual void HideSelection() = 0;
    // Whether the object can be selected now.
    [[nodiscard]] virtual bool GetAvailability() const = 0;
};

// What starting and ending an interaction does. `subject` is the character
// that interacts; null means a guard acting through the same door logic.
class IInteractionItem {
public:
    virtual ~IInteractionItem() = default;
    virtual void InteractStart(Environment::IContainerCharacter* subject) = 0;
    virtual void InteractEnd(Environment::IContainerCharacter* subject) = 0;
    // How long the player holds the action, seconds; 0 is instant.
    [[nodiscard]] virtual float GetDuration() const = 0;
};

}  // namespace Ostrel::Character::Interaction
