#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class Turret;

// On the turret's animator object: the firing animation's "Shoot" events
// (int argument: the rifle index) go to the Turret among its parents, found
// before the first frame. Without one, a shot is a warning naming the object.
//
// Authored type "TurretEventRetranslator".
class TurretEventRetranslator final : public engine::Behaviour {
public:
    engine::Ref<Turret> _Turret;

    void Shoot(int rifleIndex);

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;
};
