#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class NavMeshAgent;
}
namespace Ostrel {
class CharacterController;
}

// Keeps the place of a dead guard across checkpoint restores. Its saved
// members are the properties Position (metres) and Rotation: reading either
// gives the object's live pose, writing stores the value. OnLoad moves a
// dead guard to the stored pose, with its navigation agent switched the
// other way meanwhile so that the agent takes the new place; a living guard
// stays where the scene put it.
//
// Authored type "GuardSaver"; no authored fields.
class GuardSaver final : public engine::Behaviour, public Ostrel::GameSave::ISaved {
public:
    [[nodiscard]] engine::Vector3 Position() const;
    void SetPosition(const engine::Vector3& position) { stored_ = position; }
    [[nodiscard]] engine::Quaternion Rotation() const;
    void SetRotation(const engine::Quaternion& rotation) { storedRotation_ = rotation; }

    void OnLoad() override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    engine::Vector3 stored_;
    engine::Quaternion storedRotation_;
    engine::Ref<Ostrel::CharacterController> character_;
    engine::Ref<engine::NavMeshAgent> agent_;
};
