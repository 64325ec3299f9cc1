#pragma once

namespace Ostrel::AI::Sensor {

// The time a guard's sensors advance by in one sensor update, in scaled
// seconds. `elapsed` is the whole time since the guard's previous sensor
// update: after far-loop ticks, a stun or blindness it can be many seconds,
// and it drives everything that decays (the noise register, the touch delay,
// the meter's drain). `fill` is the same time capped at MaxFill: it drives
// everything that accumulates (the suspicion meter's fill and the weights of
// the events raised with it), so that a guard coming back to its senses does
// not fill its meter by seconds' worth in one update.
struct SensorStep {
    static constexpr float MaxFill = 0.25f;

    float elapsed = 0.0f;
    float fill = 0.0f;

    // The step for `seconds` since the previous update (negative: 0).
    [[nodiscard]] static SensorStep Of(float seconds) {
        const float whole = seconds > 0.0f ? seconds : 0.0f;
        return SensorStep{whole, whole < MaxFill ? whole : MaxFill};
    }
};

}  // namespace Ostrel::AI::Sensor
