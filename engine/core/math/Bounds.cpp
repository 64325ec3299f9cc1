#include "engine/core/math/Bounds.h"

#include "engine/core/math/Mathf.h"

namespace engine {

bool Bounds::IntersectRay(const Ray& ray, float& distance) const {
    if (ray.direction.SqrMagnitude() == 0.0f) {
        return false;
    }
    const Vector3 lo = Min();
    const Vector3 hi = Max();
    float enter = 0.0f;
    float exit = Mathf::Infinity;
    // Slab test: the ray is inside the box where it is inside all three slabs.
    for (int axis = 0; axis < 3; ++axis) {
        const float origin = ray.origin[axis];
        const float direction = ray.direction[axis];
        if (Mathf::Abs(direction) < 1e-12f) {
            // Parallel to this slab: either always inside it or never.
            if (origin < lo[axis] || origin > hi[axis]) {
                return false;
            }
            continue;
        }
        float near = (lo[axis] - origin) / direction;
        float far = (hi[axis] - origin) / direction;
        if (near > far) {
            const float swap = near;
            near = far;
            far = swap;
        }
        enter = Mathf::Max(enter, near);
        exit = Mathf::Min(exit, far);
        if (enter > exit) {
            return false;
        }
    }
    distance = enter;
    return true;
}

}  // namespace engine
