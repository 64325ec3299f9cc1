/*
 * Finds where two lines cross by solving their two equations, and builds the segment test on top
 * of that. The 3D overload drops the height and calls the 2D one, and IsLineIntersection calls the
 * 3D one and compares distances. A pair without a crossing point passes up as an empty optional,
 * logged once at the bottom.
 */
#include "game/world/tools/MathIntersect.h"

#include "engine/core/Debug.h"
#include "engine/core/DebugDraw.h"
#include "game/framework/core/LineIntersectionLink.h"

namespace {

// The framework's debug components reach the test through this seam.
const bool kLinked = LineIntersectionLink::Test.Fill(&MathIntersect::IsLineIntersection);

}  // namespace

std::optional<engine::Vector2> MathIntersect::LineIntersectionPoint(engine::Vector2 ps1,
                                                                    engine::Vector2 pe1,
                                                                    engine::Vector2 ps2,
                                                                    engine::Vector2 pe2) {
    // Each line as A x + B y = C.
    const float a1 = pe1.y - ps1.y;
    const float b1 = ps1.x - pe1.x;
    const float c1 = a1 * ps1.x + b1 * ps1.y;
    const float a2 = pe2.y - ps2.y;
    const float b2 = ps2.x - pe2.x;
    const float c2 = a2 * ps2.x + b2 * ps2.y;
    // The determinant of the two equations, zero when the directions are parallel. For (0,0)-(2,2)
    // and (0,2)-(2,0): a1 = 2, b1 = -2, c1 = 0, a2 = -2, b2 = -2, c2 = -4, so det = -8 and the
    // point is (-8 / -8, -8 / -8) = (1, 1).
    const float det = a1 * b2 - a2 * b1;
    // An exact test that guards the divisions below; nearly parallel lines still give a point,
    // which may lie very far away.
    if (det == 0) {
        engine::Debug::LogError("Lines are parallel");
        return std::nullopt;
    }
    return engine::Vector2((b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det);
}

std::optional<engine::Vector3> MathIntersect::LineIntersectionPoint(const engine::Vector3& ps1,
                                                                    const engine::Vector3& pe1,
                                                                    const engine::Vector3& ps2,
                                                                    const engine::Vector3& pe2) {
    const auto point =
        LineIntersectionPoint(engine::Vector2(ps1.x, ps1.z), engine::Vector2(pe1.x, pe1.z),
                              engine::Vector2(ps2.x, ps2.z), engine::Vector2(pe2.x, pe2.z));
    if (!point) {
        return std::nullopt;
    }
    // The 2D y carries the world z, so it goes back into the third component.
    return engine::Vector3(point->x, 0, point->y);
}

bool MathIntersect::IsLineIntersection(const engine::Vector3& ps1, const engine::Vector3& pe1,
                                       const engine::Vector3& ps2, const engine::Vector3& pe2) {
    const auto point = LineIntersectionPoint(ps1, pe1, ps2, pe2);
    if (!point) {
        return false;
    }
    engine::DebugDraw::WireSphere(*point, 1);
    // Squared lengths on both sides spare the square roots. On the ground plane, with ps1 at x = 0
    // and pe1 at x = 4, a crossing at x = 3 passes (9 <= 16) and one at x = 5 fails (25 > 16).
    return (ps1 - *point).SqrMagnitude() <= (ps1 - pe1).SqrMagnitude() &&
           (ps2 - *point).SqrMagnitude() <= (ps2 - pe2).SqrMagnitude();
}
