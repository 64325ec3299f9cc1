#pragma once

// Conversions between the engine's math types and Bullet's, for the physics
// layer's own sources. Both use the same quaternion rotation formula, so
// components map one to one.

#include <btBulletCollisionCommon.h>

#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

[[nodiscard]] inline btVector3 ToBullet(const Vector3& v) {
    return {v.x, v.y, v.z};
}
[[nodiscard]] inline btQuaternion ToBullet(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
[[nodiscard]] inline Vector3 FromBullet(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Exact comparisons: the engine's operator== tolerates tiny differences, and
// a cache of poses must notice every move.
[[nodiscard]] inline bool SameBits(const Vector3& a, const Vector3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
[[nodiscard]] inline bool SameBits(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

}  // namespace engine
