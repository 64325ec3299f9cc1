/*
 * Converts poses between local and world space and moves objects within the tree. Only local
 * values are stored: world setters convert through the parent and end in the local setters, which
 * count each real change. Refresh compares those counts along the parent chain to decide whether
 * the cached world matrix still holds. The tree itself lives in the child lists of game objects
 * and the root lists of scenes, so reparenting goes through the world and then restores the pose
 * and the active state.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// A parent flattened to zero on an axis gives a local scale of 0 there instead of infinity or NaN.
float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

}  // namespace

Vector3 Transform::Position() const {
    const Transform* parent = Parent();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vector3& p) {
    const Transform* parent = Parent();
    SetLocalPosition(parent ? parent->InverseTransformPoint(p) : p);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = Parent();
    return parent ? parent->Rotation() * localRotation_ : localRotation_;
}

// World rotation is parent * local, so the local part is the inverse of the parent's rotation
// times q, in that order.
void Transform::SetRotation(const Quaternion& q) {
    const Transform* parent = Parent();
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * q : q);
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = Parent();
    return parent ? Vector3::Scale(parent->LossyScale(), localScale_) : localScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vector3& direction) {
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction));
    }
}

void Transform::Refresh() const {
    if (checkedAt_ == changeCount_) {
        return;
    }
    const Transform* parent = Parent();
    // The stamp is the newest change in the chain. With an own change at 3 and a parent stamp of 7
    // it is 7; if the parent moves at count 9 it becomes 9 and the matrix is composed again. If an
    // unrelated transform then moves at 10, it stays 9 and only checkedAt_ advances.
    std::uint64_t stamp = localStamp_;
    if (parent != nullptr) {
        parent->Refresh();
        stamp = std::max(stamp, parent->worldStamp_);
    }
    // Stamps are change counts, which only grow: a change anywhere up the
    // chain gives a stamp never seen before.
    if (stamp != worldStamp_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        worldMatrix_ = parent ? parent->worldMatrix_ * local : local;
        worldStamp_ = stamp;
    }
    checkedAt_ = changeCount_;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Refresh();
    return worldMatrix_;
}

std::uint64_t Transform::WorldStamp() const {
    Refresh();
    return worldStamp_;
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return LocalToWorldMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return WorldToLocalMatrix().MultiplyPoint3x4(p);
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quaternion::Inverse(Rotation()) * d;
}

Vector3 Transform::TransformVector(const Vector3& v) const {
    return LocalToWorldMatrix().MultiplyVector(v);
}

Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return WorldToLocalMatrix().MultiplyVector(v);
}

// In Self space the offset is rotated but not scaled, so an offset of length 1 moves the object
// one world unit at any scale.
void Transform::Translate(const Vector3& offset, Space relativeTo) {
    SetPosition(Position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    const Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    // Orbits the point: with the point at the origin, half a turn about y takes (1, 0, 0) to (-1,
    // 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::LookAt(const Vector3& target, const Vector3& worldUp) {
    const Vector3 direction = target - Position();
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

// ---- the tree ----

Transform* Transform::Parent() const {
    GameObject* parent = GetGameObject().Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    if (parent == Parent()) {
        return;
    }
    // A cycle would make the walks up the parent chain, such as Root and IsChildOf, run forever.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        Debug::LogErrorFormat("Cannot make '{0}' a child of its own descendant '{1}'", self.Name(),
                              parent->Name());
        return;
    }
    // These depend on the old parent, so they must be read before the object is detached.
    const Vector3 position = Position();
    const Quaternion rotation = Rotation();
    const Vector3 scale = LossyScale();
    const bool wasActive = self.ActiveInHierarchy();

    World& world = self.GetWorld();
    GameObject* newParent = parent ? &parent->GetGameObject() : nullptr;
    Scene& scene = newParent ? *newParent->GetScene() : *self.GetScene();
    world.Reattach(world.Detach(self), scene, newParent);
    // No local value was assigned, yet the world pose may differ under the new parent; without a
    // new stamp the cached matrices could stay stale.
    NoteChange();

    // The local values are derived again from the new parent: a world scale of 6 under a parent
    // scale of 2 becomes a local 3.
    if (worldPositionStays) {
        const Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        SetLocalScale(Vector3(SafeDivide(scale.x, parentScale.x),
                              SafeDivide(scale.y, parentScale.y),
                              SafeDivide(scale.z, parentScale.z)));
        SetRotation(rotation);
        SetPosition(position);
    }

    const bool parentActive = newParent == nullptr || newParent->ActiveInHierarchy();
    const bool nowActive = parentActive && self.ActiveSelf();
    // The world handles the subtree only when the effective state flips. An object still under
    // construction just gets its flag set.
    if (nowActive != wasActive && !self.constructing_) {
        if (nowActive) {
            world.ActivateSubtree(self);
        } else {
            world.DeactivateSubtree(self);
        }
    } else {
        self.activeInHierarchy_ = nowActive;
    }
}

Transform& Transform::Root() const {
    const Transform* t = this;
    while (const Transform* p = t->Parent()) {
        t = p;
    }
    return const_cast<Transform&>(*t);
}

std::size_t Transform::ChildCount() const {
    return GetGameObject().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return GetGameObject().Child(index).GetTransform();
}

// Each pass takes one name off the path: "a/b" looks for "a" here, then "b" below it. Only the
// first child with a matching name is followed, so a later sibling of the same name is not tried
// if the rest fails. An empty path gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (std::size_t i = 0; i < current->ChildCount(); ++i) {
            if (current->GetChild(i).Name() == name) {
                next = &current->GetChild(i);
                break;
            }
        }
        if (next == nullptr) {
            return nullptr;
        }
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->Parent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

std::vector<std::unique_ptr<GameObject>>& Transform::SiblingsOf(GameObject& object) {
    return object.Parent() ? object.Parent()->children_ : object.GetScene()->roots_;
}

std::size_t Transform::GetSiblingIndex() const {
    auto& siblings = SiblingsOf(GetGameObject());
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &GetGameObject()) {
            return i;
        }
    }
    return 0;
}

// The index is the final position, counted after removal: moving A to 2 in A B C D leaves B C D,
// then gives B C A D. Larger indices are clamped to the end. Sibling order does not affect poses,
// so no change is noted.
void Transform::SetSiblingIndex(std::size_t index) {
    auto& siblings = SiblingsOf(GetGameObject());
    const std::size_t from = GetSiblingIndex();
    index = std::min(index, siblings.size() - 1);
    std::unique_ptr<GameObject> self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(from));
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(SiblingsOf(GetGameObject()).size() - 1);
}

void Transform::DetachChildren() {
    while (ChildCount() > 0) {
        // Each child becomes a root of its scene and keeps its world pose.
        GetChild(ChildCount() - 1).SetParent(nullptr, true);
    }
}

}  // namespace engine
