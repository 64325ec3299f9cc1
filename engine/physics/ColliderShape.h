#pragma once

#include <memory>
#include <span>
#include <vector>

#include "engine/core/math/Vector3.h"

class btCollisionShape;
class btTriangleIndexVertexArray;

namespace engine {

// A collider's shape as Bullet sees it, at one scale, together with the data
// Bullet's shape reads from (a mesh's arrays). Sizes are in metres, already
// scaled; the shape's frame is centred on the shape.
class ColliderShape {
public:
    // Dimensions below this are raised to it so that no shape is degenerate.
    static constexpr float kMinDimension = 1e-4f;

    // A box of the given half extents.
    [[nodiscard]] static std::unique_ptr<ColliderShape> Box(const Vector3& halfExtents);
    [[nodiscard]] static std::unique_ptr<ColliderShape> Sphere(float radius);
    // A capsule along `axis` (0 x, 1 y, 2 z): a segment of 2 x halfHeight
    // between the centres of its end caps; halfHeight 0 makes it a sphere.
    [[nodiscard]] static std::unique_ptr<ColliderShape> Capsule(float radius, float halfHeight,
                                                                int axis);
    // A static triangle mesh; `indices` holds three valid vertex indices per
    // triangle. Null when there is no triangle.
    [[nodiscard]] static std::unique_ptr<ColliderShape> Mesh(std::span<const Vector3> vertices,
                                                             std::span<const int> indices);

    ~ColliderShape();
    ColliderShape(const ColliderShape&) = delete;
    ColliderShape& operator=(const ColliderShape&) = delete;

    [[nodiscard]] btCollisionShape& Get() const { return *shape_; }
    // Whether a point in the shape's frame lies strictly inside the shape. A
    // mesh is a surface and contains nothing.
    [[nodiscard]] bool ContainsLocal(const Vector3& point) const;

private:
    enum class Kind { Box, Sphere, Capsule, Mesh };
    explicit ColliderShape(Kind kind);

    Kind kind_;
    Vector3 halfExtents_;
    float radius_ = 0.0f;
    float halfHeight_ = 0.0f;
    int axis_ = 1;
    // Declared before the shape, so that the shape goes first.
    std::vector<float> vertexData_;
    std::vector<int> indexData_;
    std::unique_ptr<btTriangleIndexVertexArray> meshArrays_;
    std::unique_ptr<btCollisionShape> shape_;
};

}  // namespace engine
