#pragma once

#include <optional>

#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"

// Intersection of straight lines on a plane: 2D lines, and lines through 3D
// points taken on the x-z plane (the height is left out).
class MathIntersect {
public:
    MathIntersect() = delete;

    // The point where the infinite lines through (ps1, pe1) and (ps2, pe2)
    // cross. Lines that do not cross in one point (parallel, the same line,
    // or a "line" of two equal points) have none: the error "Lines are
    // parallel" is logged.
    [[nodiscard]] static std::optional<engine::Vector2> LineIntersectionPoint(engine::Vector2 ps1,
                                                                              engine::Vector2 pe1,
                                                                              engine::Vector2 ps2,
                                                                              engine::Vector2 pe2);
    // The same for the points' x and z; the point is (x, 0, z).
    [[nodiscard]] static std::optional<engine::Vector3> LineIntersectionPoint(
        const engine::Vector3& ps1, const engine::Vector3& pe1, const engine::Vector3& ps2,
        const engine::Vector3& pe2);

    // Whether the crossing point P of the two lines (on the x-z plane, as
    // above) is no farther from ps1 than pe1 is and no farther from ps2 than
    // pe2 is: |ps1 - P|^2 <= |ps1 - pe1|^2 and |ps2 - P|^2 <= |ps2 - pe2|^2.
    // Distances are measured from each start only, so a point up to a
    // segment's length behind its start also counts. False for lines without
    // a crossing point. The crossing point is marked with a debug wire sphere
    // of radius 1 (engine::DebugDraw) for the current frame.
    [[nodiscard]] static bool IsLineIntersection(const engine::Vector3& ps1,
                                                 const engine::Vector3& pe1,
                                                 const engine::Vector3& ps2,
                                                 const engine::Vector3& pe2);
};
