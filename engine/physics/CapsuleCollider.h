#pragma once

#include <cstdint>

#include "engine/physics/Collider.h"

namespace engine {

// The object axis a capsule runs along.
enum class CapsuleDirection : std::int32_t { X = 0, Y = 1, Z = 2 };

// A capsule collider: a cylinder with a half-sphere on each end. Authored
// fields (besides the collider's): "center" (in the object's own axes,
// before scaling), "radius" (default 0.5), "height" (the whole length from
// cap to cap, default 2) and "direction" ("X", "Y" (default) or "Z"). A
// height up to twice the radius makes it a sphere of that radius (height 0
// flattens a standing capsule into a ball). In the world the height is
// multiplied by |lossy scale| along the capsule's axis and the radius by the
// larger of the other two.
class CapsuleCollider final : public Collider {
public:
    [[nodiscard]] Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);
    [[nodiscard]] float Radius() const { return radius_; }
    void SetRadius(float radius);
    [[nodiscard]] float Height() const { return height_; }
    void SetHeight(float height);
    [[nodiscard]] CapsuleDirection Direction() const { return direction_; }
    void SetDirection(CapsuleDirection direction);

    [[nodiscard]] Bounds GetBounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices,
                              std::vector<int>& indices) const override;

protected:
    [[nodiscard]] std::unique_ptr<ColliderShape> BuildShape(
        const Vector3& lossyScale) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }

private:
    static const bool reflected_;

    // World radius, half the distance between the cap centres, and axis.
    struct Dimensions {
        float radius;
        float halfHeight;
        int axis;
    };
    [[nodiscard]] Dimensions WorldDimensions(const Vector3& lossyScale) const;

    Vector3 center_ = Vector3::Zero();
    float radius_ = 0.5f;
    float height_ = 2.0f;
    CapsuleDirection direction_ = CapsuleDirection::Y;
};

}  // namespace engine
