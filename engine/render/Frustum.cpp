/*
 * Turns a world-to-clip matrix into six unit-length planes and tests boxes and points against
 * them; a separate helper carries a box through a matrix. FromMatrix has to fill the planes before
 * either test means anything. Both tests stop at the first plane that rejects the shape, and a
 * shape exactly on a plane counts as inside.
 */
#include "engine/render/Frustum.h"

#include "engine/core/math/Mathf.h"

namespace engine {

namespace {

Plane PlaneFrom(const Vector4& row) {
    const Vector3 normal{row.x, row.y, row.z};
    const float length = normal.Magnitude();
    if (length < 1e-12f) {
        // A degenerate matrix: a plane that keeps everything.
        return Plane(Vector3::Up(), Mathf::Infinity);
    }
    Plane p;
    p.normal = normal / length;
    // The offset is divided by the same length as the normal, so distances come out in world
    // units. The row (0, 0, 2, 6) gives the normal (0, 0, 1) and the distance 3.
    p.distance = row.w / length;
    return p;
}

}  // namespace

Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    const Vector4 r0 = m.GetRow(0);
    const Vector4 r1 = m.GetRow(1);
    const Vector4 r2 = m.GetRow(2);
    const Vector4 r3 = m.GetRow(3);
    Frustum f;
    // The clip rule x >= -w, rewritten as w + x >= 0, is this row sum applied to the point; x <= w
    // gives the difference. The other axes follow the same pattern.
    f.planes[0] = PlaneFrom(r3 + r0);
    f.planes[1] = PlaneFrom(r3 - r0);
    f.planes[2] = PlaneFrom(r3 + r1);
    f.planes[3] = PlaneFrom(r3 - r1);
    f.planes[4] = PlaneFrom(r3 + r2);
    f.planes[5] = PlaneFrom(r3 - r2);
    return f;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Plane& p : planes) {
        // The box's reach towards the plane's inside.
        const float radius = Mathf::Abs(p.normal.x) * box.extents.x +
                             Mathf::Abs(p.normal.y) * box.extents.y +
                             Mathf::Abs(p.normal.z) * box.extents.z;
        // A centre 2 behind the plane with a reach of 3 gives 1, so the box is kept; with a reach
        // of 1 it gives -1 and is rejected.
        if (p.GetDistanceToPoint(box.center) + radius < 0.0f) {
            return false;
        }
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Plane& p : planes) {
        if (p.GetDistanceToPoint(point) < 0.0f) {
            return false;
        }
    }
    return true;
}

Bounds TransformBounds(const Matrix4x4& m, const Bounds& local) {
    // The centre moves as a point; the extents as the absolute 3x3 part.
    const Vector3 center = m.MultiplyPoint3x4(local.center);
    const Vector3 e = local.extents;
    Vector3 extents;
    for (int row = 0; row < 3; ++row) {
        // Without the absolute values, negative matrix entries would shrink the box. A quarter
        // turn about z takes extents (1, 2, 3) to (2, 1, 3).
        extents[row] =
            Mathf::Abs(m(row, 0)) * e.x + Mathf::Abs(m(row, 1)) * e.y + Mathf::Abs(m(row, 2)) * e.z;
    }
    return {center, extents};
}

}  // namespace engine
