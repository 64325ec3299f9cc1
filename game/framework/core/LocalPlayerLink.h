#pragma once

// The local player's character as the framework sees it. The character
// layer is built on top of the framework, so the framework reaches the
// player through this interface: the character component implements it and
// registers itself when it is created.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"

class ILocalPlayer {
public:
    virtual ~ILocalPlayer() = default;
    // The character's world position.
    [[nodiscard]] virtual engine::Vector3 PlayerPosition() const = 0;
    // Its animation stands in the move state: the character has settled and
    // can be played (a level waits for this behind the loading screen).
    [[nodiscard]] virtual bool IsInMoveState() const = 0;
    // Ends the interaction it holds, if any.
    virtual void InteractEnd() = 0;
    // Leaves battle mode (aiming); `immidiate` skips the aiming blend.
    virtual void StopBattleMode(bool immidiate) = 0;
};

class LocalPlayerLink {
public:
    LocalPlayerLink() = delete;

    // `player` must implement ILocalPlayer; the link reads as empty once it is
    // destroyed.
    static void Register(engine::Component& player);
    // The registered player, or null.
    [[nodiscard]] static ILocalPlayer* Get();
    // Its position, or none without a player.
    [[nodiscard]] static std::optional<engine::Vector3> Position();

    // Snaps the follow camera onto the player at once (after a level is
    // prepared or restored). The character layer's follow camera fills it
    // from a static initialiser (a plain function pointer, set before any
    // dynamic initialiser runs); while it is empty nothing happens.
    static inline void (*SnapCameraToTarget)() = nullptr;

    static void ResetForTests();

private:
    static inline engine::Ref<engine::Component> player_;
};
