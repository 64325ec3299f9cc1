#pragma once

#include <cstdint>
#include <vector>

#include "apps/stealth/window/BillboardGeometry.h"

namespace engine {
class LineRenderer;
class ParticleSystem;
class TrailRenderer;
}  // namespace engine

namespace stealth {

// World-space, camera-facing geometry of the renderers that have no mesh.
// Each appends to the caller's buffers.
//
// A line runs its width and colour linearly by length from its start to its
// end. A trail runs from its newest point (start width and colour) to its
// oldest (end), by point. Particles are squares of their size and colour,
// placed by the system's simulation space.
void AppendLine(const engine::LineRenderer& line, const BillboardView& view,
                std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);
void AppendTrail(const engine::TrailRenderer& trail, const BillboardView& view,
                 std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);
void AppendParticles(const engine::ParticleSystem& system, const BillboardView& view,
                     std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace stealth
