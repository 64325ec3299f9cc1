/*
 * Swings a camera head by writing absolute world angles worked out from a fixed centre and the
 * clock. Start rolls the head through SetOpByFloat, which also picks the head and stores the
 * centre, and Update passes the current time to Sweep. Since each frame starts from the stored
 * centre, errors do not add up, but other changes to the head's rotation are overwritten.
 */
#include "game/ai/devices/SurveillanceCamera.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "game/ai/sensors/VisionSensor.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SurveillanceCamera>("Ostrel.AI.Controller.SurveillanceCamera")
        .Base<engine::Behaviour>()
        .Field("rotateAngle", &SurveillanceCamera::rotateAngle)
        .Field("speed", &SurveillanceCamera::speed)
        .Field("rotationCurve", &SurveillanceCamera::rotationCurve)
        .Field("startingAngle", &SurveillanceCamera::startingAngle)
        .Field("RotatingPart", &SurveillanceCamera::RotatingPart);
    return true;
}();

}  // namespace

engine::AnimationCurve SurveillanceCamera::DefaultCurve() {
    // The curve passes 0 at 1 s, reaches 1 at 2 s and is back at -1 at 4 s, where it repeats.
    engine::AnimationCurve curve = engine::AnimationCurve::Linear(0.0f, -1.0f, 2.0f, 1.0f);
    curve.SetPreWrapMode(engine::WrapMode::PingPong);
    curve.SetPostWrapMode(engine::WrapMode::PingPong);
    return curve;
}

void SurveillanceCamera::PickHead() {
    if (RotatingPart.IsAlive()) {
        return;
    }
    const auto* sensor = GetComponentInChildren<Sensor::VisionSensor>(true);
    engine::Transform* parent = sensor != nullptr ? sensor->GetTransform().Parent() : nullptr;
    // Ends with a head in every case, which lets SetOpByFloat dereference RotatingPart unchecked.
    RotatingPart = engine::Ref<engine::Transform>(parent != nullptr ? parent : &GetTransform());
}

void SurveillanceCamera::SetOpByFloat(float angle) {
    PickHead();
    engine::Transform& head = *RotatingPart;
    const engine::Vector3 local = head.LocalEulerAngles();
    head.SetLocalEulerAngles({local.x, local.y, angle});
    // Read after the roll, because the world angles follow from the local ones just set.
    originalEulerAngles = head.EulerAngles();
    startingAngle = angle;
}

// With the defaults, 2 s gives 45 degrees and 4 s gives -45.
float SurveillanceCamera::SweepOffset(float clock) const {
    return rotateAngle * rotationCurve.Evaluate(speed * clock);
}

void SurveillanceCamera::Sweep(float clock) {
    engine::Transform* head = RotatingPart.Get();
    if (!(clock > 0.0f) || head == nullptr) {
        return;
    }
    head->SetEulerAngles(
        {originalEulerAngles.x, originalEulerAngles.y + SweepOffset(clock), originalEulerAngles.z});
}

void SurveillanceCamera::Start() {
    SetOpByFloat(startingAngle);
}

void SurveillanceCamera::Update() {
    Sweep(engine::Time::CurrentTime());
}

}  // namespace Ostrel::AI::Controller
