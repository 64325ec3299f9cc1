#pragma once

#include "engine/animation/AnimationCurve.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector3.h"

namespace Ostrel::AI::Controller {

// The motor that sweeps a surveillance camera's head from side to side.
// Every frame while enabled and while the scaled clock is above 0 the head's
// world angles are (centre.x, centre.y + rotateAngle x
// rotationCurve(speed x clock), centre.z), centre being originalEulerAngles.
// The phase comes from the absolute clock, not from time run while enabled:
// cameras with the same curve and speed sweep in step, and a camera switched
// back on resumes where the clock puts it. The curve's wrap modes make the
// sweep repeat.
//
// Before the first frame SetOpByFloat(startingAngle) picks the head (the
// sensor's parent, else the camera's own transform, unless RotatingPart was
// authored) and rolls it. Main thread only.
//
// Authored type "Ostrel.AI.Controller.SurveillanceCamera"; fields
// "rotateAngle" (degrees, 45), "speed" (factor on the clock, 1),
// "rotationCurve" (curve, default a ping-pong from -1 to 1 over 2 s),
// "startingAngle" (degrees of roll), "RotatingPart" (transform ref).
class SurveillanceCamera final : public engine::Behaviour {
public:
    float rotateAngle = 45.0f;
    float speed = 1.0f;
    engine::AnimationCurve rotationCurve = DefaultCurve();
    float startingAngle = 0.0f;
    engine::Ref<engine::Transform> RotatingPart;
    // The head's world angles (degrees) after the roll: the sweep's centre.
    engine::Vector3 originalEulerAngles;

    // -1 at 0 s to 1 at 2 s, ping-pong.
    [[nodiscard]] static engine::AnimationCurve DefaultCurve();

    // The head's local angles become (x, y, angle); the centre is taken
    // from the result and startingAngle = angle.
    void SetOpByFloat(float angle);
    // The sweep at scaled clock time `clock` (nothing at 0 or before).
    void Sweep(float clock);
    // The yaw offset (degrees) from the centre at `clock`.
    [[nodiscard]] float SweepOffset(float clock) const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;

private:
    void PickHead();
};

}  // namespace Ostrel::AI::Controller
