/*
 * Keeps the camera on its arm and turns screen directions into ground directions. Target chooses
 * what to follow and ArmOffset says where the camera hangs from it. SnapToTarget applies that pose
 * at once and fixes the game axes; LateUpdate eases towards a similar pose, blended with the focus
 * point, but only after a snap has fixed the axes. Movement input reads those fixed axes, so later
 * camera turns do not change what "up" on screen means for it.
 */
#include "game/characters/camera/CameraArm.h"

#include <array>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/characters/camera/CameraFocusPoint.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/CharacterController.h"

namespace {

// The lambda runs for its side effect of registering the type. The quoted names are the authored
// ones, separate from the member names in the code.
const bool kRegistered = [] {
    engine::RegisterType<CameraArm>("CameraArm")
        .Base<engine::Behaviour>()
        .Field("OverrideTarget", &CameraArm::OverrideTarget, engine::kAuthored)
        .Field("_Distance", &CameraArm::_Distance, engine::kAuthored)
        .Field("_Height", &CameraArm::_Height, engine::kAuthored)
        .Field("_OverrideHeight", &CameraArm::_OverrideHeight, engine::kAuthored)
        .Field("RotationOffset", &CameraArm::RotationOffset, engine::kAuthored)
        .Field("DistanceDamping", &CameraArm::DistanceDamping, engine::kAuthored)
        .Field("AngleDamping", &CameraArm::AngleDamping, engine::kAuthored);
    return true;
}();

// The look rotation along `direction` (identity for a zero direction).
engine::Quaternion LookAlong(const engine::Vector3& direction) {
    if (direction.SqrMagnitude() == 0.0f) {
        return engine::Quaternion::Identity();
    }
    return engine::Quaternion::LookRotation(direction, engine::Vector3::Up());
}

}  // namespace

// Resolved anew on each call and not cached, so a lost override or a changed local player takes
// effect at the next follow step.
engine::Transform* CameraArm::Target() const {
    if (engine::Transform* target = OverrideTarget.Get()) {
        return target;
    }
    Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    if (player == nullptr) {
        return nullptr;
    }
    const Ostrel::Character::AnimationController* animation = player->GetAnimationController();
    engine::Transform* root = animation != nullptr ? animation->RootBone() : nullptr;
    return root != nullptr ? root : &player->GetTransform();
}

// HeightScale applies to the override too: the default 4.25 gives 3.4 m, and an override of 2
// gives 1.6 m.
float CameraArm::Height() const {
    return (_OverrideHeight > 0.0f ? _OverrideHeight : _Height) * HeightScale;
}

// Measured from world forward, so the target's own turning does not swing the camera. The turned
// vector is subtracted: at RotationOffset 0 the camera hangs on the target's world -z side. The
// default fields put it 3.4 m up and 1.05 m out.
engine::Vector3 CameraArm::ArmOffset() const {
    const engine::Vector3 back =
        engine::Quaternion::AngleAxis(RotationOffset, engine::Vector3::Up()) *
        engine::Vector3::Forward();
    return engine::Vector3::Up() * Height() - back * Distance();
}

void CameraArm::SnapToTarget() {
    const engine::Transform* target = Target();
    if (target == nullptr) {
        return;
    }
    const engine::Vector3 t = target->Position();
    const engine::Vector3 position = t + ArmOffset();
    // The look direction starts from the new position, not from where the camera stood before the
    // snap.
    GetTransform().SetPositionAndRotation(position, LookAlong((t - position).Normalized()));
    if (!axesFixed_) {
        FixAxes();
    }
}

// Uses the camera's up, not its forward, because a camera looking steeply down has a forward with
// hardly any ground part. Up flattened to (0, 0, 1) gives right (1, 0, 0). A level camera's up is
// vertical and leaves nothing to flatten.
void CameraArm::GroundAxesOf(const engine::Quaternion& rotation, engine::Vector3& forward,
                             engine::Vector3& right) {
    const engine::Vector3 up = rotation * engine::Vector3::Up();
    forward = engine::Vector3(up.x, 0.0f, up.z).Normalized();
    right = -engine::Vector3::Cross(forward, engine::Vector3::Up());
}

void CameraArm::FixAxes() {
    GroundAxesOf(GetTransform().Rotation(), _GameForward, _GameRight);
    axesFixed_ = true;
}

void CameraArm::Start() {
    SnapToTarget();
}

void CameraArm::LateUpdate() {
    const engine::Transform* target = Target();
    if (target == nullptr) {
        return;
    }
    if (!axesFixed_) {
        SnapToTarget();
        return;
    }
    const engine::Vector3 t = target->Position();
    const CameraFocusPoint* focus = CameraFocusPoint::Instance();
    // Without a focus point f equals t and w is 0, so each blend below reduces to the target.
    const engine::Vector3 f = focus != nullptr ? focus->GetTransform().Position() : t;
    const float w = focus != nullptr ? focus->Weight() : 0.0f;

    engine::Transform& self = GetTransform();
    const engine::Vector3 aim = f * w + t * (1.0f - w);
    // From here there is no direction to look in, so the whole step is skipped and both position
    // and rotation stay.
    if ((aim - self.Position()).Normalized().SqrMagnitude() == 0.0f) {
        engine::Debug::LogFormat("CameraArm: the camera stands at its aim point; target at {0}",
                                 t.ToString());
        return;
    }
    // At full weight the anchor is a quarter target and three quarters focus, while the look point
    // below goes all the way to the focus. At w 0.5 it is 0.625 t + 0.375 f.
    const engine::Vector3 anchor = t * (1.0f - AnchorShare * w) + f * (AnchorShare * w);
    const float dt = engine::Time::DeltaTime();
    // A damping of 5 at a 0.02 s step closes a tenth of the gap. The clamp keeps a long step from
    // overshooting: at 0.5 s the factor would be 2.5.
    const engine::Vector3 position = engine::Vector3::Lerp(
        self.Position(), anchor + ArmOffset(), engine::Mathf::Clamp01(DistanceDamping * dt));
    // The target enters at height 0, so its rising or falling does not move the look point; the
    // focus keeps its own height.
    const engine::Vector3 look = f * w + engine::Vector3(t.x, 0.0f, t.z) * (1.0f - w);
    const engine::Quaternion rotation =
        engine::Quaternion::Slerp(self.Rotation(), LookAlong((look - position).Normalized()),
                                  engine::Mathf::Clamp01(AngleDamping * dt));
    self.SetPositionAndRotation(position, rotation);
}

engine::Vector3 CameraArm::Screen2WorldVector(const engine::Vector2& v,
                                              bool IncludeFluctuations) const {
    if (!IncludeFluctuations) {
        return _GameForward * v.y + _GameRight * v.x;
    }
    engine::Vector3 forward;
    engine::Vector3 right;
    // Computed into locals at each call, so the fixed game axes stay untouched.
    GroundAxesOf(GetTransform().Rotation(), forward, right);
    return forward * v.y + right * v.x;
}

engine::Vector3 CameraArm::ScreenToGround(const engine::Vector2& v, bool includeFluctuations) {
    if (const CameraArm* arm = Instance()) {
        return arm->Screen2WorldVector(v, includeFluctuations);
    }
    return {v.x, 0.0f, v.y};
}

engine::Vector3 CameraArm::SnapInputAxesToWorld(const engine::Vector3& forward) {
    const std::array<engine::Vector3, 4> axes{engine::Vector3::Forward(), engine::Vector3::Right(),
                                              engine::Vector3::Back(), engine::Vector3::Left()};
    engine::Vector3 best = engine::Vector3::Zero();
    float bestDot = 0.0f;
    for (const engine::Vector3& axis : axes) {
        const float dot = engine::Vector3::Dot(axis, forward);
        // The strict comparison lets the earlier axis win a tie: (0.7, 0, 0.7) gives forward, not
        // right. A vertical input has no positive dot and leaves zero.
        if (dot > bestDot) {
            bestDot = dot;
            best = axis;
        }
    }
    return best;
}
