#include "engine/physics/ShapeTriangles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

int BaseIndex(const std::vector<Vector3>& vertices) {
    return static_cast<int>(vertices.size());
}

void AddTriangle(std::vector<int>& indices, int a, int b, int c) {
    indices.insert(indices.end(), {a, b, c});
}

// Turns a point of a capsule built along y onto the wanted axis with a
// proper rotation, so that the winding stays outward.
Vector3 OntoAxis(const Vector3& p, int axis) {
    switch (axis) {
        case 0:
            return {p.y, -p.x, p.z};
        case 2:
            return {p.x, -p.z, p.y};
        default:
            return p;
    }
}

}  // namespace

void AppendBoxTriangles(const Vector3& center, const Quaternion& rotation,
                        const Vector3& halfExtents, std::vector<Vector3>& vertices,
                        std::vector<int>& indices) {
    const int base = BaseIndex(vertices);
    // Corner i has x = bit 0, y = bit 1, z = bit 2 (0 negative, 1 positive).
    for (int i = 0; i < 8; ++i) {
        const Vector3 local((i & 1) ? halfExtents.x : -halfExtents.x,
                            (i & 2) ? halfExtents.y : -halfExtents.y,
                            (i & 4) ? halfExtents.z : -halfExtents.z);
        vertices.push_back(center + rotation * local);
    }
    // Two triangles per face, each listed so that its normal points outward.
    static constexpr int kFaces[6][4] = {
        {0, 4, 6, 2},  // -x
        {1, 3, 7, 5},  // +x
        {0, 1, 5, 4},  // -y
        {2, 6, 7, 3},  // +y
        {0, 2, 3, 1},  // -z
        {4, 5, 7, 6},  // +z
    };
    for (const auto& f : kFaces) {
        AddTriangle(indices, base + f[0], base + f[1], base + f[2]);
        AddTriangle(indices, base + f[0], base + f[2], base + f[3]);
    }
}

void AppendCapsuleTriangles(const Vector3& center, const Quaternion& rotation, float radius,
                            float halfHeight, int axis, std::vector<Vector3>& vertices,
                            std::vector<int>& indices) {
    const int base = BaseIndex(vertices);
    axis = std::clamp(axis, 0, 2);
    auto emit = [&](const Vector3& alongY) {
        vertices.push_back(center + rotation * OntoAxis(alongY, axis));
    };
    // Rings from the top cap down to the bottom one; the equator appears
    // twice (once per cap) unless the capsule is a sphere.
    struct Ring {
        float y;
        float r;
    };
    std::vector<Ring> rings;
    for (int i = 1; i <= kCapsuleCapRings; ++i) {
        const float a = std::numbers::pi_v<float> * 0.5f * static_cast<float>(i) /
                        static_cast<float>(kCapsuleCapRings);
        rings.push_back({halfHeight + radius * std::cos(a), radius * std::sin(a)});
    }
    const bool sphere = halfHeight <= 0.0f;
    for (int i = sphere ? kCapsuleCapRings - 1 : kCapsuleCapRings; i >= 1; --i) {
        const Ring mirrored = rings[static_cast<std::size_t>(i - 1)];
        rings.push_back({-mirrored.y, mirrored.r});
    }

    emit({0.0f, halfHeight + radius, 0.0f});
    for (const Ring& ring : rings) {
        for (int s = 0; s < kCapsuleSlices; ++s) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) /
                            static_cast<float>(kCapsuleSlices);
            emit({ring.r * std::sin(a), ring.y, ring.r * std::cos(a)});
        }
    }
    emit({0.0f, -halfHeight - radius, 0.0f});

    const int top = base;
    const int bottom = BaseIndex(vertices) - 1;
    const int ringCount = static_cast<int>(rings.size());
    auto at = [&](int ring, int slice) {
        return base + 1 + ring * kCapsuleSlices + (slice % kCapsuleSlices);
    };
    for (int s = 0; s < kCapsuleSlices; ++s) {
        AddTriangle(indices, top, at(0, s), at(0, s + 1));
        for (int r = 0; r + 1 < ringCount; ++r) {
            AddTriangle(indices, at(r, s), at(r + 1, s), at(r + 1, s + 1));
            AddTriangle(indices, at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
        AddTriangle(indices, bottom, at(ringCount - 1, s + 1), at(ringCount - 1, s));
    }
}

}  // namespace engine
