#pragma once

#include <cstddef>
#include <span>

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// A line segment in world space, drawn as a development aid.
struct DebugLine {
    Vector3 from;
    Vector3 to;
    Color color;
};

// A wire sphere in world space (radius in metres), drawn as a development aid.
struct DebugWireSphere {
    Vector3 center;
    float radius = 1;
    Color color;
};

// Debug shapes of the current frame of the current world: game code records
// lines and wire spheres while a frame runs; a windowed host draws them over
// the scene, and tests read them. The shapes are cleared when the world's
// next frame starts, so a shape shows for one frame (record it every frame
// to keep it). Shapes recorded between frames are kept until the next frame
// starts.
//
// Each world keeps its own shapes (in a service added to it on first use).
// Without a current world a shape is dropped and the reads are empty. At
// most kMaxShapes lines and kMaxShapes spheres are kept per frame; beyond
// that a shape is dropped, with one warning per frame. Main thread only.
class DebugDraw {
public:
    DebugDraw() = delete;

    static constexpr std::size_t kMaxShapes = 4096;

    static void Line(const Vector3& from, const Vector3& to, const Color& color = Color::White());
    // A radius below 0 is taken as 0.
    static void WireSphere(const Vector3& center, float radius,
                           const Color& color = Color::White());

    // The shapes recorded since the current world's frame started, in the
    // order they were recorded. Valid until the next record or frame start.
    [[nodiscard]] static std::span<const DebugLine> Lines();
    [[nodiscard]] static std::span<const DebugWireSphere> WireSpheres();
    // Forgets the current world's shapes now.
    static void Clear();
};

}  // namespace engine
