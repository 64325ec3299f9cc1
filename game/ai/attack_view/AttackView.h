#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class LineRenderer;
}
namespace Ostrel {
class CharacterController;
}
namespace Ostrel::AI::Controller {
class AbstractAIController;
}

// What the window shows of a guard's fight, as two child objects with line
// renderers made when the component wakes: "ShotTracer", a line from the
// muzzle along the shot for kTracerTime scaled seconds after each shot, and
// "AttackTarget", a ring at the feet of the character the guard's current
// attack goal is after (hidden while there is none). A shot is noticed as a
// bullet gone from the arsenal's current slot since the last late update;
// each is also logged at debug level with the target's health and armour
// after it ("Shot: GUARD fires at TARGET: health H, armour A"). The muzzle
// is the weapon's "ShotSlot" child and the shot runs along its barrel (the
// right axis, flattened) to the first collider within kRange metres, as the
// guards' guns shoot; without a muzzle the line starts at the chest point.
// A guard without an arsenal or controller shows no shot and no target.
//
// Authored type "Ostrel.AI.AttackView"; no authored fields.
class AttackView final : public engine::Behaviour {
public:
    static constexpr float kTracerTime = 0.1f;
    static constexpr float kRange = 30.0f;
    static constexpr float kRingRadius = 0.5f;
    static constexpr int kRingPoints = 16;

    [[nodiscard]] engine::GameObject* Tracer() const { return tracer_.Get(); }
    [[nodiscard]] engine::GameObject* TargetMarker() const { return marker_.Get(); }
    // Shots noticed so far.
    [[nodiscard]] int Shots() const { return shots_; }
    // The character the current attack goal is after; null without one.
    [[nodiscard]] Ostrel::CharacterController* Target() const;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    [[nodiscard]] engine::GameObject& MakeLine(const char* name, const engine::Color& colour,
                                               float width);
    // True when a bullet of the current slot went since the last call.
    [[nodiscard]] bool ShotFired();
    void ShowTracer();
    void ShowTarget();
    void LogShot() const;

    // The guard's parts, found once (every guard asks every frame).
    [[nodiscard]] Ostrel::CharacterController* Character() const;
    [[nodiscard]] const Ostrel::AI::Controller::AbstractAIController* Controller() const;

    engine::Ref<engine::GameObject> tracer_;
    engine::Ref<engine::GameObject> marker_;
    engine::Ref<engine::LineRenderer> tracerLine_;
    engine::Ref<engine::LineRenderer> ringLine_;
    mutable engine::Ref<Ostrel::CharacterController> character_;
    mutable engine::Ref<Ostrel::AI::Controller::AbstractAIController> controller_;
    int lastSlot_ = -1;
    int lastBullets_ = -1;
    float tracerUntil_ = -1.0f;
    int shots_ = 0;
};
