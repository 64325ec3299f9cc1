#pragma once

#include "engine/core/World.h"

namespace engine {

// The interface's place in the frame: the current event system delivers
// the frame's pointer and navigation events (PointerEvents, before Update),
// widget animators advance (Animate), and the layout pass runs (Layout,
// after LateUpdate). Added to a world on demand by canvases and event
// systems, together with the world's input system.
class UiService final : public WorldService {
public:
    explicit UiService(World& world) : world_(world) {}

    [[nodiscard]] static UiService& Of(World& world);

    void PointerEvents() override;
    void Animate() override;
    void Layout() override;

private:
    World& world_;
};

}  // namespace engine
