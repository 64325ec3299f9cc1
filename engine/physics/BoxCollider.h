#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box collider. Authored fields (besides the collider's): "center" (the
// box's centre in the object's own axes, before scaling) and "size" (edge
// lengths along the object's axes, default 1 x 1 x 1). In the world the box
// is the object's rotation applied to a box of size x |lossy scale| per axis,
// centred on the transformed centre. Edges shorter than 0.2 mm count as
// 0.2 mm.
class BoxCollider final : public Collider {
public:
    [[nodiscard]] Vector3 Center() const { return center_; }
    void SetCenter(const Vector3& center);
    [[nodiscard]] Vector3 Size() const { return size_; }
    void SetSize(const Vector3& size);

    [[nodiscard]] Bounds GetBounds() const override;
    void AppendWorldTriangles(std::vector<Vector3>& vertices,
                              std::vector<int>& indices) const override;

protected:
    [[nodiscard]] std::unique_ptr<ColliderShape> BuildShape(
        const Vector3& lossyScale) const override;
    [[nodiscard]] Vector3 ShapeCenter() const override { return center_; }

private:
    static const bool reflected_;
    [[nodiscard]] Vector3 HalfExtents(const Vector3& lossyScale) const;

    Vector3 center_ = Vector3::Zero();
    Vector3 size_ = Vector3::One();
};

// The world box around a box of the given half extents turned by `rotation`.
[[nodiscard]] Bounds RotatedBoxBounds(const Vector3& center, const Quaternion& rotation,
                                      const Vector3& halfExtents);

}  // namespace engine
