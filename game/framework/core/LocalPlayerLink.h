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

    static void ResetForTests();

private:
    static inline engine::Ref<engine::Component> player_;
};
