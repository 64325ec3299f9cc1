#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/World.h"

namespace engine {

class Animator;

// The world's animation phase: advances every active and enabled animator of
// the world once per frame by the frame's scaled delta time, in the order
// they were enabled, after the routines and before LateUpdate. Whoever sets
// up a world adds it (Of), before any animator is enabled: an animator
// enabled in a world without it is a warning and does not advance.
// Animators enabled during the phase start with the next frame; those
// disabled or destroyed during it are skipped.
class AnimatorService final : public WorldService {
public:
    explicit AnimatorService(World& world) : world_(world) {}
    // The world's service, added on first use. Not from inside another
    // service's hook (the world is walking its services then).
    static AnimatorService& Of(World& world);

    void Animate() override;

    // Called by animators as they are enabled and disabled.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    [[nodiscard]] std::size_t Count() const;

private:
    World& world_;
    std::vector<Animator*> animators_;  // non-owning; each removes itself when disabled
    bool walking_ = false;
    bool holes_ = false;
};

}  // namespace engine
