#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "game/framework/core/SingletonBehaviour.h"

// The level's follow camera: the component on the main camera's object that
// hangs the camera on an arm above and behind its target and follows it
// after every frame's updates, with separate damping for position and
// rotation. While the character aims, the camera shifts towards the
// player's CameraFocusPoint by the point's Weight.
//
// Target: OverrideTarget while set and alive; else the local player's root
// (pelvis) bone, or the player's own transform when its model has no such
// bone; else none. Without a target the camera stays where it is.
//
// The game axes (the ground directions that point up and right on screen)
// are fixed by the first snap that has a target (at Start when a target
// exists then, else at the first SnapToTarget or follow step that finds
// one) and stay as they are from then on. Until then they are zero and
// Screen2WorldVector(.., false) answers zero.
//
// Units: metres, degrees, damping rates per second of scaled time (a rate of
// 0 freezes that part of the follow). Main thread only.
class CameraArm final : public SingletonBehaviour<CameraArm> {
public:
    static constexpr float DistanceScale = 0.7f;
    static constexpr float HeightScale = 0.8f;
    // The share of the focus weight that moves the arm's anchor.
    static constexpr float AnchorShare = 0.75f;

    engine::Ref<engine::Transform> OverrideTarget;
    float _Distance = 1.5f;
    float _Height = 4.25f;
    float _OverrideHeight = -1.0f;  // used while above 0
    float RotationOffset = 225.0f;
    float DistanceDamping = 0.0f;
    float AngleDamping = 0.0f;
    engine::Vector3 _GameForward;
    engine::Vector3 _GameRight;

    [[nodiscard]] engine::Transform* Target() const;
    [[nodiscard]] float Distance() const { return _Distance * DistanceScale; }
    [[nodiscard]] float Height() const;
    // Whether the game axes have been fixed (see the class comment).
    [[nodiscard]] bool AxesFixed() const { return axesFixed_; }

    // Places the camera at once above and behind the target, looking at it;
    // nothing without a target. Fixes the game axes when they are not yet.
    void SnapToTarget();
    // A screen-plane direction (x right, y up) as a ground direction of the
    // same length: along the fixed game axes (false), or along the axes of
    // the camera's current orientation (true), so that aiming follows the
    // camera's damped movement.
    [[nodiscard]] engine::Vector3 Screen2WorldVector(const engine::Vector2& v,
                                                     bool IncludeFluctuations) const;
    void SetOverrideHeight(float height) { _OverrideHeight = height; }
    void ResetOverrideHeight() { _OverrideHeight = -1.0f; }

    // The scene's arm's conversion; without an arm the levels' fixed
    // mapping, screen x to world x and screen y to world z.
    [[nodiscard]] static engine::Vector3 ScreenToGround(const engine::Vector2& v,
                                                        bool includeFluctuations);
    // Among world forward, right, back and left (in this order), the one with
    // the largest positive dot product with `forward`; the first of equals
    // wins; zero when none is positive.
    [[nodiscard]] static engine::Vector3 SnapInputAxesToWorld(const engine::Vector3& forward);
    // The ground axes seen from a camera turned by `rotation`: forward is its
    // up vector laid flat, right 90 degrees clockwise of it seen from above.
    static void GroundAxesOf(const engine::Quaternion& rotation, engine::Vector3& forward,
                             engine::Vector3& right);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    [[nodiscard]] engine::Vector3 ArmOffset() const;
    void FixAxes();

    bool axesFixed_ = false;
};
