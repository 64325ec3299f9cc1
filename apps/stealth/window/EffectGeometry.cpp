/*
 * Turns lines, trails, particles and debug shapes into camera-facing triangles. Lines, trails and
 * debug shapes are first reduced to a run of strip points, each with a place, a width and a
 * colour, and AppendStrip widens that run across the view; particles go straight to AppendQuad.
 * Output is only ever appended, so one pair of buffers can gather the results of several calls,
 * and emptying it is the caller's job.
 */
#include "apps/stealth/window/EffectGeometry.h"

#include <array>
#include <cmath>

#include "engine/core/DebugDraw.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace stealth {

using engine::Color;
using engine::Vector3;

void AppendLine(const engine::LineRenderer& line, const BillboardView& view,
                std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const std::vector<Vector3> points = line.WorldPositions();
    if (points.size() < 2) {
        return;
    }
    // The full length has to be known before any point can be given its share of it, hence two
    // walks over the points. Points at 0, 1 and 4 metres along the line get t = 0, 0.25 and 1. The
    // closing segment of a loop is not measured, so the last point holds the end values and the
    // ribbon returns to the start values across that segment.
    float total = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        total += Vector3::Distance(points[i], points[i - 1]);
    }
    std::vector<StripPoint> strip;
    strip.reserve(points.size());
    float along = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            along += Vector3::Distance(points[i], points[i - 1]);
        }
        // When all points coincide the length is 0 and the division would give NaN; the start
        // width and colour are used instead.
        const float t = total > 0 ? along / total : 0.0f;
        strip.push_back({points[i], engine::Mathf::Lerp(line.StartWidth(), line.EndWidth(), t),
                         Color::Lerp(line.StartColor(), line.EndColor(), t)});
    }
    AppendStrip(strip, line.Loop(), view, vertices, indices);
}

void AppendTrail(const engine::TrailRenderer& trail, const BillboardView& view,
                 std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const auto& points = trail.Points();
    // The object's present place closes the ribbon up to it.
    std::vector<Vector3> positions;
    positions.reserve(points.size() + 1);
    for (const auto& p : points) {
        positions.push_back(p.position);
    }
    const Vector3 here = trail.GetTransform().Position();
    // A point within 0.1 mm of the newest one is left out, as it would add a segment with almost
    // no direction to widen across. A trail without points gets only this place and stops at the
    // size check below.
    if (positions.empty() || Vector3::Distance(positions.back(), here) > 1e-4f) {
        positions.push_back(here);
    }
    if (positions.size() < 2) {
        return;
    }
    std::vector<StripPoint> strip;
    strip.reserve(positions.size());
    // At least 1 after the check above, so the division by it is defined. Five positions get ages
    // 1, 0.75, 0.5, 0.25 and 0, however unevenly they are spaced.
    const float last = static_cast<float>(positions.size() - 1);
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // i = 0 is the oldest point: the end of the trail.
        const float age = 1.0f - static_cast<float>(i) / last;
        strip.push_back({positions[i],
                         engine::Mathf::Lerp(trail.StartWidth(), trail.EndWidth(), age),
                         Color::Lerp(trail.StartColor(), trail.EndColor(), age)});
    }
    AppendStrip(strip, false, view, vertices, indices);
}

void AppendParticles(const engine::ParticleSystem& system, const BillboardView& view,
                     std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    const bool local = system.SimulationSpace() == engine::ParticleSystemSimulationSpace::Local;
    const engine::Matrix4x4 toWorld = system.GetTransform().LocalToWorldMatrix();
    for (const engine::Particle& p : system.Particles()) {
        // Only the centre goes through the transform: the particle's size is used as it is, even
        // when the system is scaled.
        const Vector3 centre = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        AppendQuad(centre, p.size, p.color, view, vertices, indices);
    }
}

void AppendDebugShapes(std::span<const engine::DebugLine> lines,
                       std::span<const engine::DebugWireSphere> spheres, const BillboardView& view,
                       std::vector<GlVertex>& vertices, std::vector<std::uint32_t>& indices) {
    for (const engine::DebugLine& line : lines) {
        const StripPoint ends[] = {{line.from, kDebugLineWidth, line.color},
                                   {line.to, kDebugLineWidth, line.color}};
        AppendStrip(ends, false, view, vertices, indices);
    }
    // One buffer serves every circle, because each pass below overwrites all its entries before
    // AppendStrip reads them.
    std::vector<StripPoint> circle(static_cast<std::size_t>(kDebugCircleSegments));
    for (const engine::DebugWireSphere& sphere : spheres) {
        // Each circle spans two of the axes.
        const std::array<std::array<Vector3, 2>, 3> planes{
            {{Vector3::Right(), Vector3::Up()},
             {Vector3::Up(), Vector3::Forward()},
             {Vector3::Forward(), Vector3::Right()}}};
        for (const auto& axes : planes) {
            for (int i = 0; i < kDebugCircleSegments; ++i) {
                // Steps of 11.25 degrees: i = 8 is a quarter turn and lands on the second axis.
                // The last step stops short of the full turn because the loop flag joins it to the
                // first point; repeating that point would add a segment of no length.
                const float angle = 2.0f * engine::Mathf::PI * static_cast<float>(i) /
                                    static_cast<float>(kDebugCircleSegments);
                const Vector3 point =
                    sphere.center +
                    (axes[0] * std::cos(angle) + axes[1] * std::sin(angle)) * sphere.radius;
                circle[static_cast<std::size_t>(i)] = {point, kDebugLineWidth, sphere.color};
            }
            AppendStrip(circle, true, view, vertices, indices);
        }
    }
}

}  // namespace stealth
