#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::Character {

// Carries the player's pose through checkpoints. Its two saved properties
// read and write its object's world pose: Position (metres) and Rotation.
// OnLoad, after the checkpoint system has set them, re-applies that pose
// with the navigation agent on the same object switched the other way, so
// that an enabled agent comes back on at the restored place (re-enabling
// snaps it to the mesh there and drops the path it had) instead of keeping
// its own idea of where it stands.
//
// A player without a navigation agent is a warning naming its object; the
// pose is restored all the same.
//
// Authored type "Ostrel.Character.PlayerSaver"; no authored fields.
class PlayerSaver final : public engine::Behaviour, public GameSave::ISaved {
public:
    [[nodiscard]] engine::Vector3 Position() const;
    void SetPosition(const engine::Vector3& position);
    [[nodiscard]] engine::Quaternion Rotation() const;
    void SetRotation(const engine::Quaternion& rotation);

    // Flips the agent's enabled flag, assigns the restored pose again and
    // flips the flag back. The pose is the one the checkpoint set, read
    // before the first flip, so an agent switched on in between cannot move
    // it.
    void OnLoad() override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

}  // namespace Ostrel::Character
