#pragma once

namespace Ostrel::Character::Interaction {

// Whether the see-through (hologram) view is on. The view itself sets it
// while it runs; until a view exists in the build it stays off. While on, the
// interaction controller offers no silent-kill target and the interaction
// action does nothing. Main thread only.
class HologramView {
public:
    HologramView() = delete;

    [[nodiscard]] static bool On() { return on_; }
    static void SetOn(bool on) { on_ = on; }

private:
    static inline bool on_ = false;
};

}  // namespace Ostrel::Character::Interaction
