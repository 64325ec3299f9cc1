#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere collider. Authored fields (besides the collider's): "center" (in
// the object's own axes, before scaling) and "radius" (metres before
// scaling, default 0.5). In the world the radius is multiplied by the
// largest |lossy scale| component. Radii below 0.1 mm count as 0.1 mm.
class SphereCollider final : public Collider {
public:
    [[nodiscard]] Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);
    [[nodiscard]] float Radius() const { return radius_; }
    void SetRadius(float radius);

    [[nodiscard]] Bounds GetBounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices,
                              std::vector<int>& indices) const override;

protected:
    [[nodiscard]] std::unique_ptr<ColliderShape> BuildShape(
        const Vector3& lossyScale) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }

private:
    static const bool reflected_;
    [[nodiscard]] float WorldRadius(const Vector3& lossyScale) const;

    Vector3 center_ = Vector3::Zero();
    float radius_ = 0.5f;
};

}  // namespace engine
