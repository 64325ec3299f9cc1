/*
 * Flies a drone around a centre point with changing speed and direction. Each frame Draw eases the
 * random values, Circle turns them into the wanted point NeedPosition, Fly moves towards that
 * point and Face turns the body. This order lets each step use the values the one before has just
 * set. MoveToDestination only moves the centre, and the drone follows through the same steps.
 */
#include "game/ai/devices/DronMover.h"

#include <cmath>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/DebugDraw.h"
#include "engine/core/math/Mathf.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Random.h"
#include "engine/physics/Physics.h"

namespace Ostrel::AI::Controller {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DronMover>("Ostrel.AI.Controller.DronMover")
        .Base<engine::Behaviour>()
        .Field("Group", &DronMover::Group)
        .Field("ConfigSpeed", &DronMover::ConfigSpeed)
        .Field("Speed", &DronMover::Speed)
        .Field("Body", &DronMover::Body)
        .Field("UpdateSpeedTimer", &DronMover::UpdateSpeedTimer)
        .Field("RandomSpeed", &DronMover::RandomSpeed)
        .Field("RandomNap", &DronMover::RandomNap)
        .Field("NeedNap", &DronMover::NeedNap)
        .Field("SpeedRotation", &DronMover::SpeedRotation)
        .Field("DronTimer", &DronMover::DronTimer);
    return true;
}();

constexpr float kMaxNap = 2.0f;
constexpr float kMinNap = 0.2f;
constexpr float kFaceRate = 6.0f;
constexpr float kGizmoRadius = 0.1f;
const engine::Color kGizmoColor{0.3f, 0.9f, 1.0f, 1.0f};

}  // namespace

// Until a destination is given, the drone circles the place where it woke, with the centre at the
// fixed height kCentreHeight.
void DronMover::Awake() {
    const engine::Vector3 at = GetTransform().Position();
    TargetPos = engine::Vector3(at.x, kCentreHeight, at.z);
    NeedPosition = at;
}

void DronMover::MoveToDestination(const engine::Vector3& destination, float /*speedMult*/,
                                  float /*stopDistance*/) {
    // The destination's own height is dropped, as are the speed and stop distance arguments.
    TargetPos = engine::Vector3(destination.x, kCentreHeight, destination.z);
}

engine::Random& DronMover::Generator() const {
    return random_ != nullptr ? *random_ : engine::Random::Shared();
}

// Keeps the circling from being too slow to notice, without changing its direction: 0.1 is drawn
// again from 0.2 to 2, -0.1 from -2 to -0.2, and 0.5 stays.
float DronMover::RedrawNap(float draw, engine::Random& random) {
    if (draw > 0 && draw < kMinNap) {
        return random.Range(kMinNap, kMaxNap);
    }
    if (draw < 0 && draw > -kMinNap) {
        return random.Range(-kMaxNap, -kMinNap);
    }
    return draw;
}

// Moves the point kWallClearance towards the centre. Circle applies this to free circle points as
// well as to wall hits.
engine::Vector3 DronMover::PullBack(const engine::Vector3& centre,
                                    const engine::Vector3& onCircle) {
    return onCircle - (onCircle - centre).Normalized() * kWallClearance;
}

void DronMover::Update() {
    const float dt = engine::Time::DeltaTime();
    Draw(dt);
    Circle(dt);
    Fly(dt);
    Face(dt);
    engine::DebugDraw::Line(TargetPos, NeedPosition, kGizmoColor);
    engine::DebugDraw::WireSphere(TargetPos, kGizmoRadius, kGizmoColor);
    engine::DebugDraw::WireSphere(NeedPosition, kGizmoRadius, kGizmoColor);
}

void DronMover::Draw(float dt) {
    UpdateSpeedTimer += dt;
    if (UpdateSpeedTimer > kDrawPeriod) {
        engine::Random& random = Generator();
        // With a seeded generator the order of these draws decides the values, so swapping them
        // would change a repeated run.
        RandomSpeed = random.Range(0.0f, ConfigSpeed);
        RandomNap = RedrawNap(random.Range(-kMaxNap, kMaxNap), random);
        UpdateSpeedTimer = 0;
    }
    // The drawn values are only targets; easing towards them avoids a jerk at each draw.
    Speed = engine::Mathf::Lerp(Speed, RandomSpeed, dt);
    NeedNap = engine::Mathf::Lerp(NeedNap, RandomNap, dt);
}

void DronMover::Circle(float dt) {
    // NeedNap is the pace of the circle's own clock: 1.5 with dt 0.02 adds 0.03. A negative pace
    // runs the clock back, so the drone circles the other way.
    DronTimer += dt * NeedNap;
    const float a = SpeedRotation * DronTimer;
    const engine::Vector3 offset(kRadius * std::cos(a), kLift, kRadius * std::sin(a));
    engine::RaycastHit hit;
    const engine::Ray ray(TargetPos, offset.Normalized());
    // Only what stands between the centre and the circle point pulls the point in: a
    // wall beyond it must not draw the drone off its circle.
    const engine::Vector3 p =
        engine::Physics::Raycast(ray, hit, offset.Magnitude()) ? hit.point : TargetPos + offset;
    NeedPosition = PullBack(TargetPos, p);
}

void DronMover::Fly(float dt) {
    engine::Transform& transform = GetTransform();
    const engine::Vector3 at = transform.Position();
    const engine::Vector3 towards = NeedPosition - at;
    // Close to the point the drone waits until Circle moves the point on; this also avoids taking
    // a direction from a length near zero.
    if (towards.Magnitude() <= kArrived) {
        return;
    }
    transform.SetPosition(at + towards.Normalized() * (dt * Speed));
}

void DronMover::Face(float dt) {
    engine::Transform* body = Body.Get();
    if (body == nullptr) {
        return;
    }
    engine::Vector3 look = TargetPos - GetTransform().Position();
    // Only the horizontal direction to the centre counts, so the body stays level. Right above or
    // below the centre none is left, and the rotation is kept.
    look.y = 0;
    if (look.Magnitude() < 1e-4f) {
        return;
    }
    // At dt 0.02 this covers 0.12 of the remaining turn, so the body swings round softly.
    body->SetLocalRotation(engine::Quaternion::Lerp(
        body->LocalRotation(), engine::Quaternion::LookRotation(look), kFaceRate * dt));
}

}  // namespace Ostrel::AI::Controller
