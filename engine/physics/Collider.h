#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/math/Bounds.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

class ColliderShape;
class PhysicsWorld;

// The base of every collider: a shape fixed to its object that physics
// queries and trigger contacts see while the collider is active and enabled.
// A collider takes the layer of its object, read when a query runs. Moving
// the object or an ancestor, changing the shape, or switching the collider or
// its object on or off affects the very next query.
//
// Sizes follow the transform's lossy scale (each type states how); shear
// from rotated non-uniform scales is not represented. A trigger collider
// reports the colliders that overlap it to the components of both objects
// (Component::OnTriggerEnter/Stay/Exit); queries report triggers unless asked
// to ignore them.
//
// Authored fields shared by every collider: "isTrigger" (bool) and
// "material" (the name of its physics material; empty for none). The
// collider switch is the behaviour's "enabled" flag.
class Collider : public Behaviour {
public:
    ~Collider() override;

    [[nodiscard]] bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger) { isTrigger_ = trigger; }
    // The physics material's name (footstep sounds key on it); empty for none.
    [[nodiscard]] const std::string& MaterialName() const { return material_; }
    void SetMaterialName(std::string name) { material_ = std::move(name); }

    // The axis-aligned box around the collider in world space, from the
    // transform as it is now (also while the collider is switched off).
    [[nodiscard]] virtual Bounds GetBounds() const = 0;

    // Appends the collider's surface as world-space triangles: vertices to
    // `vertices`, three indices per triangle (into the whole of `vertices`)
    // to `indices`. Each triangle is wound so that
    // Cross(v1 - v0, v2 - v0) points out of the shape (for a mesh: as the
    // mesh was given). Spheres and capsules are approximated by a fixed
    // number of rings and slices. Nothing is appended for an empty mesh.
    virtual void AppendWorldTriangles(std::vector<Vector3>& vertices,
                                      std::vector<int>& indices) const = 0;

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

protected:
    Collider() = default;

    void OnEnable() override;
    void OnDisable() override;

    // The shape's centre, rotation and scale in world space.
    struct ShapePose {
        Vector3 center;
        Quaternion rotation;
        Vector3 scale;  // the transform's lossy scale
    };
    [[nodiscard]] ShapePose WorldShapePose() const;

    // A shape parameter changed: the physics world rebuilds the shape before
    // its next query.
    void ShapeChanged();
    // The centre moved: the physics world moves the shape before its next
    // query.
    void CenterChanged();

    // Bullet's shape at the given lossy scale; null when the collider has
    // nothing to collide with (an empty mesh).
    [[nodiscard]] virtual std::unique_ptr<ColliderShape> BuildShape(
        const Vector3& lossyScale) const = 0;
    // The shape's centre in the object's own (unscaled) axes.
    [[nodiscard]] virtual Vector3 ShapeCenter() const { return Vector3::Zero(); }

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    static const bool reflected_;

    PhysicsWorld* physics_ = nullptr;  // set while the physics world holds our body
    std::size_t bodyIndex_ = 0;        // our body's place in that world
    std::uint32_t shapeVersion_ = 0;
    bool changeQueued_ = false;  // waits in the physics world's list of changes
    bool isTrigger_ = false;
    std::string material_;
};

}  // namespace engine
