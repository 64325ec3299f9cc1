#pragma once

#include <array>
#include <cmath>

#include "engine/core/math/Vector3.h"

namespace engine {

// Conversions between engine vectors and Detour's float triples, and the horizontal-plane
// measures Detour works in. The axes are the same (y up), so nothing is flipped.
using NavFloat3 = std::array<float, 3>;

[[nodiscard]] inline NavFloat3 ToDt(const Vector3& v) {
    return {v.x, v.y, v.z};
}

[[nodiscard]] inline Vector3 FromDt(const float* v) {
    return Vector3(v[0], v[1], v[2]);
}

[[nodiscard]] inline Vector3 Horizontal(const Vector3& v) {
    return Vector3(v.x, 0, v.z);
}

[[nodiscard]] inline float Distance2D(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace engine
