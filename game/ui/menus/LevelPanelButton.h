#pragma once

#include <cstdint>

#include "engine/core/Behaviour.h"

// Ties an interface Button on the same object to one of the level driver's
// in-game operations.
class LevelPanelButton final : public engine::Behaviour {
public:
    enum class Operation : std::int32_t { Brief = 0, Resume = 1, Pause = 2, Options = 3, Exit = 4 };

    Operation Action = Operation::Resume;  // authored

    void OnPressed();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};
