/*
 * Grows a newly made blood pool to full size through a routine started once, and gives characters
 * that touch its trigger a number of bloody steps to leave; the pool asks for no per-frame update,
 * so all growth happens inside the routine.
 */
#include "game/ai/blood/BloodFloor.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/ai/blood/BloodEmitter.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BloodFloor>("BloodFloor")
        .Base<engine::Behaviour>()
        .Field("duration", &BloodFloor::duration)
        .Field("needEmmitSteps", &BloodFloor::needEmmitSteps);
    return true;
}();

constexpr float kStartScale = 0.01f;

engine::Vector3 Uniform(float s) {
    return engine::Vector3(s, s, s);
}

}  // namespace

void BloodFloor::Awake() {
    GetTransform().SetLocalScale(Uniform(kStartScale));
}

void BloodFloor::Start() {
    StartRoutine(Grow());
}

engine::Routine BloodFloor::Grow() {
    // Counting starts at one frame's time, not at 0. With duration 1 and frames of 0.25 s the
    // scales are 0.25, 0.5 and 0.75, and the line after the loop then sets exactly 1.
    float t = engine::Time::DeltaTime();
    while (t < duration) {
        GetTransform().SetLocalScale(Uniform(t / duration));
        co_await engine::NextFrame{};
        t += engine::Time::DeltaTime();
    }
    GetTransform().SetLocalScale(Uniform(1.0f));
}

void BloodFloor::GiveSteps(engine::Collider& other) const {
    if (auto* emitter =
            other.GetGameObject().GetComponent<Ostrel::AI::Controller::BloodEmitter>()) {
        emitter->SetneedEmitSteps(needEmmitSteps);
    }
}
