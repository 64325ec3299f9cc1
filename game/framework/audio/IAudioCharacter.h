#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/framework/audio/RegisteredComponent.h"

// What the sound components read of a character (the player, a guard, a
// civilian). The character subsystem's character controller implements it;
// the sound components find it among their own object's parents.
class IAudioCharacter {
public:
    virtual ~IAudioCharacter() = default;

    // The character is the local player.
    [[nodiscard]] virtual bool IsLocalPlayer() const = 0;
    // The character is dead.
    [[nodiscard]] virtual bool IsDead() const = 0;
    // The character's movement runs rather than walks.
    [[nodiscard]] virtual bool IsRun() const = 0;
    // The character is a guard whose type is the zombie appearance ("Zomby"
    // among the guard configuration's names).
    [[nodiscard]] virtual bool IsZombie() const = 0;

    // The nearest character on `object` or above it; null when there is none.
    [[nodiscard]] static IAudioCharacter* Find(const engine::GameObject& object) {
        return object.GetComponentInParent<IAudioCharacter>();
    }

    // The local player's character component, registered by the character
    // subsystem (null clears); the component must also be an IAudioCharacter.
    static void SetLocalPlayer(engine::Component* character) {
        RegisteredComponent<IAudioCharacter>::Set(character);
    }
    // The local player's component, or null when there is none.
    [[nodiscard]] static engine::Component* LocalPlayer() {
        return RegisteredComponent<IAudioCharacter>::Get() != nullptr
                   ? RegisteredComponent<IAudioCharacter>::Component()
                   : nullptr;
    }
};
