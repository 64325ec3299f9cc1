#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/input/KeyCode.h"

namespace stealth {

// Seeded random play for long headless runs: before each frame it may press
// or release one of the game's keys or mouse buttons and move the mouse, as
// a restless player would. The sequence depends on the seed only (its own
// engine generator, apart from the game's shared one), so a run repeats
// exactly. Escape is never pressed, so the game is not left paused.
class RandomInput {
public:
    explicit RandomInput(int seed) : random_(seed) {}

    // Queues this frame's changes into `input`, for the next frame.
    void BeforeFrame(engine::InputSystem& input);

    // Events queued so far.
    [[nodiscard]] std::int64_t Events() const { return events_; }

private:
    static constexpr std::array kKeys{
        engine::KeyCode::W,   engine::KeyCode::A,         engine::KeyCode::S,
        engine::KeyCode::D,   engine::KeyCode::LeftShift, engine::KeyCode::Space,
        engine::KeyCode::E,   engine::KeyCode::F,         engine::KeyCode::Q,
        engine::KeyCode::Tab, engine::KeyCode::Alpha1,    engine::KeyCode::Alpha2,
    };
    static constexpr int kMouseButtons = 2;  // left (fire), right (aim)

    engine::Random random_;
    std::array<bool, kKeys.size()> held_{};
    std::array<bool, kMouseButtons> buttons_{};
    std::int64_t events_ = 0;
};

}  // namespace stealth
