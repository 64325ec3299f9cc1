#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "apps/stealth/window/BillboardGeometry.h"

namespace engine {
struct DebugLine;
struct DebugWireSphere;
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

// The frame's debug shapes as thin ribbons of kDebugLineWidth metres: each
// line as it runs, each wire sphere as its three great circles (about the
// x, y and z axes) of kDebugCircleSegments segments.
inline constexpr float kDebugLineWidth = 0.04f;
inline constexpr int kDebugCircleSegments = 32;
void AppendDebugShapes(std::span<const engine::DebugLine> lines,
                       std::span<const engine::DebugWireSphere> spheres, const BillboardView& view,
                       std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices);

}  // namespace stealth
