#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"
#include "game/characters/character/IGuardKind.h"

// A guard's appearance type, on the guard's root object: the type number
// (0 for none, k for the k-th appearance of the guard configuration). The
// character asks it whether the guard is the zombie kind.
//
// The appearance list (and with it the model swap and the type names) is
// configuration that this component does not read: every guard here is of
// an ordinary kind, so IsZombie is false.
//
// Authored type "GuardType"; field "Type" (authored and saved).
class GuardType final : public engine::Behaviour, public Ostrel::IGuardKind {
public:
    std::int32_t Type = 0;

    [[nodiscard]] bool IsZombie() const override { return false; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
