#pragma once

#include <functional>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Ostrel::Environment {

class BaseContainer;

// A character as the holder scheme handles it: the world is built before the
// characters, so it declares what its containers ask of one and the character
// controller implements it. Main thread only.
class IContainerCharacter {
public:
    virtual ~IContainerCharacter() = default;

    // The character is the level's local player.
    [[nodiscard]] virtual bool IsLocalPlayer() const = 0;
    // Switches the character's movement on or off.
    virtual void SetMovementEnabled(bool enabled) = 0;
    // Leaves battle mode; `immidiate` skips the aiming blend.
    virtual void StopBattleMode(bool immidiate) = 0;
    // Hides the character at once (no fade); colliders and agent stay.
    virtual void HideImmediate() = 0;
    // The character's own carry slot, or null without one.
    [[nodiscard]] virtual BaseContainer* PersonalContainer() const = 0;
    // One of this character's own carry slots took part in a move of contents
    // from `source` to `destination` (BaseContainer::PutFromContainer).
    virtual void OnChangePersonalContainer(BaseContainer& source, BaseContainer& destination) = 0;
};

// What a one-slot container can hold: a character, a body, a carried object.
// The container calls these in the order its operations state.
class IWearable {
public:
    using Action = std::function<void()>;

    virtual ~IWearable() = default;

    // Put into `container`; `hide` is passed as "the contents are a
    // character" and need not be used.
    virtual void OnPlacedInContainer(BaseContainer& container, bool hide) = 0;
    // Released by its container at this world pose.
    virtual void OnExtractFromContainer(const engine::Vector3& position,
                                        const engine::Quaternion& rotation) = 0;
    // Moved from its container into `container`.
    virtual void OnChangeContainer(BaseContainer& container) = 0;
    // Made visible again; `replay` false does nothing unless it is hidden.
    virtual void Show(bool replay) = 0;
    // Faded out; `action` (may be empty) runs when the fade ends.
    virtual void Hide(Action action) = 0;
    // The character this is, or null for a thing that is not one.
    [[nodiscard]] virtual IContainerCharacter* Character() = 0;
    // Its scene object and transform.
    [[nodiscard]] virtual engine::GameObject& WearableObject() = 0;
    [[nodiscard]] virtual engine::Transform& WearableTransform() = 0;
};

}  // namespace Ostrel::Environment
