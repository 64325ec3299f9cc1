#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Ostrel::Environment {

class IContainerCharacter;
class IWearable;

// The owner of a one-slot container (a character's own carry slot, a hiding
// place's component): told when contents are placed in the slot or removed.
class IContainerOwner {
public:
    virtual ~IContainerOwner() = default;

    virtual void OnContentsPlaced(IWearable& contents) = 0;
    virtual void OnContentsRemoved(IWearable& contents) = 0;
    // Its scene object and transform.
    [[nodiscard]] virtual engine::GameObject& OwnerObject() = 0;
    [[nodiscard]] virtual engine::Transform& OwnerTransform() = 0;
    // The character that owns the slot, or null for an owner that is not one.
    [[nodiscard]] virtual IContainerCharacter* Character() = 0;
};

}  // namespace Ostrel::Environment
