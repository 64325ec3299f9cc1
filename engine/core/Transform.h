#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/math/Matrix4x4.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {

// Position, rotation and scale of an object relative to its parent, and the
// view of the object tree by transforms. Every object has exactly one, as
// its first component. World values are composed from the parent chain:
// world position = parent.TransformPoint(local position), world rotation =
// parent rotation * local rotation, lossy scale = product of the scales
// (shear from rotated non-uniform scales is not represented).
class Transform final : public Component {
public:
    // Setting a local value to exactly what it holds (bit for bit) is no
    // change: it neither counts nor reaches the change hook.
    [[nodiscard]] Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p) { Assign(localPosition_, p); }
    [[nodiscard]] Quaternion LocalRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q) { Assign(localRotation_, q); }
    [[nodiscard]] Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) { Assign(localScale_, s); }
    // Degrees, each in [0, 360).
    [[nodiscard]] Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    [[nodiscard]] Vector3 Position() const;
    void SetPosition(const Vector3& p);
    [[nodiscard]] Quaternion Rotation() const;
    void SetRotation(const Quaternion& q);
    [[nodiscard]] Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    [[nodiscard]] Vector3 LossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    [[nodiscard]] Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Vector3::Right(); }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Vector3::Up(); }
    // Turns the object so its forward axis points along the direction (a
    // zero direction leaves the rotation unchanged).
    void SetForward(const Vector3& direction);

    [[nodiscard]] Matrix4x4 LocalToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    [[nodiscard]] Vector3 TransformPoint(const Vector3& p) const;
    [[nodiscard]] Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only.
    [[nodiscard]] Vector3 TransformDirection(const Vector3& d) const { return Rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(const Vector3& d) const;
    // Rotation and scale, no translation.
    [[nodiscard]] Vector3 TransformVector(const Vector3& v) const;
    [[nodiscard]] Vector3 InverseTransformVector(const Vector3& v) const;

    enum class Space { World, Self };
    void Translate(const Vector3& offset, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& target, const Vector3& worldUp = Vector3::Up());

    // The tree. SetParent keeps the world pose when worldPositionStays is
    // true, else the local values. A parent in another scene moves the object
    // to that scene; a null parent makes it a root of its current scene.
    // Making an object its own ancestor is an error in the log and changes
    // nothing.
    [[nodiscard]] Transform* Parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] Transform& Root() const;
    [[nodiscard]] std::size_t ChildCount() const;
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    // A child by name, or by a path of names "a/b/c" down the tree; null when
    // not found. Inactive children count.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    [[nodiscard]] UpdatePhases Phases() const override { return UpdatePhases::None; }

    // Grows by at least one with every change of any transform's local pose
    // or parent, in every world. Caches of world poses compare it to skip
    // their check while nothing has moved.
    [[nodiscard]] static std::uint64_t ChangeCount() { return changeCount_; }
    // A number that differs from every earlier one this transform gave once
    // its world pose may have changed (its own local pose or parent, or any
    // ancestor's), and stays the same while only other transforms move.
    // Caches of something computed from the world matrix keep it to know
    // when they are stale.
    [[nodiscard]] std::uint64_t WorldStamp() const;
    // Called with the transform at every such change (its descendants' world poses change
    // with it), so that a cache can update only what moved; the physics layer registers it.
    // One hook for the process; null for none.
    using ChangeHook = void (*)(Transform&);
    static void SetChangeHook(ChangeHook hook) { changeHook_ = hook; }

private:
    static inline std::uint64_t changeCount_ = 0;
    static inline ChangeHook changeHook_ = nullptr;

    template <class V>
    void Assign(V& field, const V& value) {
        static_assert(std::is_trivially_copyable_v<V>);
        if (std::memcmp(&field, &value, sizeof(V)) != 0) {
            field = value;
            NoteChange();
        }
    }

    void NoteChange() {
        localStamp_ = ++changeCount_;
        if (changeHook_ != nullptr) {
            changeHook_(*this);
        }
    }

    static std::vector<std::unique_ptr<GameObject>>& SiblingsOf(GameObject& object);

    Vector3 localPosition_ = Vector3::Zero();
    Quaternion localRotation_ = Quaternion::Identity();
    Vector3 localScale_ = Vector3::One();
    // Brings worldMatrix_ and worldStamp_ up to date.
    void Refresh() const;

    // The change count of this transform's last own change (0: none yet).
    std::uint64_t localStamp_ = 0;
    // The world matrix, composed when the newest own change up the chain
    // was worldStamp_; checkedAt_ is the change count at which that was last
    // confirmed. Culling and drawing ask for every renderer's matrix, and
    // most objects stand still: a matrix is composed again only when a
    // transform in its own chain changed, and the chain is walked only once
    // some transform somewhere changed.
    mutable Matrix4x4 worldMatrix_;
    mutable std::uint64_t worldStamp_ = kNeverComputed;
    mutable std::uint64_t checkedAt_ = kNeverComputed;
    static constexpr std::uint64_t kNeverComputed = ~std::uint64_t{0};
};

}  // namespace engine
