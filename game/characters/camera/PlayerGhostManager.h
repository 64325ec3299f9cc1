#pragma once

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "game/framework/core/InstancedBehaviour.h"

class PlayerGhost;

namespace Ostrel {
class CharacterController;
}

// Makes the player's ghosts (see PlayerGhost) and is the parent of them all;
// made on first use as a new object "PlayerGhostManager" in the active scene.
// The security layer reports where it learnt the player's position through
// ShowGhost(src). Main thread only.
class PlayerGhostManager final : public InstancedBehaviour<PlayerGhostManager> {
public:
    // Ghosts closer than this to the player absorb a report (metres).
    static constexpr float NearDistance = 0.5f;

    // A report: a new ghost unless a living one stands within NearDistance of
    // the local player. `src`, the reporting object, is not used. Without a
    // local player: a warning and nothing.
    static void ShowGhost(engine::GameObject* src);
    // A new ghost at once at the local player, in its pose: a copy of the
    // first PlayerGhost template under "Prefabs". Null, with a warning, when
    // there is no template or no local player.
    PlayerGhost* ShowGhost();

    // The player's look in its current pose as one new mesh: its skinned
    // mesh baked (in the skinned renderer's space, without its scale), else
    // its drawn meshes combined into the local space of `frame` (the ghost's
    // transform, already placed). Empty when it shows nothing.
    [[nodiscard]] static std::shared_ptr<engine::Mesh> BakePlayer(
        const Ostrel::CharacterController& player, const engine::Transform& frame);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
