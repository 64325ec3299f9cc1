#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/framework/core/Seam.h"

// What the sound components read of a character (the player, a guard, a
// civilian). The character subsystem's character controller implements
// it; the sound components find it among their own object's parents.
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

    // The local player's character as the sound components see it, filled
    // by `Ostrel::CharacterController` when a character tagged "Player"
    // wakes (tests fill it with a fake character). It reads as unfilled once
    // the filler is destroyed. Unfilled, there is no
    // player position for rooms: no room snapshots, and the level
    // theme keeps its music.
    static constinit inline Seam<IAudioCharacter> LocalPlayerLink{
        "IAudioCharacter::LocalPlayerLink", "no player: no room snapshots or room music"};

    // The local player's component, or null while the seam is unfilled.
    [[nodiscard]] static engine::Component* LocalPlayer() { return LocalPlayerLink.Component(); }
};
