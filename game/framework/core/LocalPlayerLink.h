#pragma once

// The local player's character as the framework sees it. The character
// layer is built on top of the framework, so the framework reaches the
// player through this interface: the character component implements it and
// fills the seam when it is created.

#include <optional>

#include "engine/core/math/Vector3.h"
#include "game/framework/core/Seam.h"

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

    // The level's player character. Filled by `Ostrel::CharacterController`
    // when a character tagged "Player" wakes; the seam reads as unfilled
    // once that component is destroyed. Unfilled: no position (analytics
    // report the origin), a level keeps waiting behind its loading screen for
    // a player in the move state, and pausing has no interaction or aiming to
    // end.
    static constinit inline Seam<ILocalPlayer> Player{
        "LocalPlayerLink::Player",
        "no player: no position, a level waits for one, nothing to end on pause"};

    // Snaps the follow camera onto the player at once (after a level is
    // prepared or restored). No subsystem of this build fills it; the
    // character layer's follow camera is the one to. Unfilled, the camera
    // stays where it is.
    static constinit inline Seam<void()> SnapCameraToTarget{"LocalPlayerLink::SnapCameraToTarget",
                                                            "the camera stays where it is"};

    // The player, or null while the seam is unfilled.
    [[nodiscard]] static ILocalPlayer* Get() { return Player.Get(); }
    // Its position, or none without a player.
    [[nodiscard]] static std::optional<engine::Vector3> Position();
};
