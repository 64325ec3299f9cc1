/*
 * Shows a character's animation state by tilting and shifting its whole "Model" child and tinting
 * its body. Awake finds the model, animator and renderer. Each LateUpdate then turns the
 * animator's current state into a pose, eases the model's local transform towards that pose's
 * rotation and offset, and passes the "Aim" parameter to Tint. The animator is only read here.
 */
#include "game/characters/character/StatePoseDisplay.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace Ostrel::Character {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<StatePoseDisplay>("Ostrel.Character.StatePoseDisplay")
        .Base<engine::Behaviour>();
    return true;
}();

constexpr int kBaseLayer = 0;
// Locomotion blend values beyond which the character counts as moving.
constexpr float kMovingBlend = 0.05f;
// How fast (1/s) the shown pose follows the state.
constexpr float kPoseFollowRate = 12.0f;

}  // namespace

void StatePoseDisplay::Awake() {
    engine::GameObject& object = GetGameObject();
    model_ = engine::Ref<engine::Transform>(GetTransform().Find("Model"));
    // The body renderer is optional: the warning below does not cover it, and without it just the
    // tint is skipped.
    if (engine::Transform* model = model_.Get()) {
        animator_ = engine::Ref<engine::Animator>(
            model->GetGameObject().GetComponentInChildren<engine::Animator>(true));
        body_ = engine::Ref<engine::Renderer>(
            model->GetGameObject().GetComponentInChildren<engine::Renderer>(true));
    }
    if (model_.Get() == nullptr || animator_.Get() == nullptr) {
        engine::Debug::LogWarningFormat(
            "Pose display of {0}: no \"Model\" child with an animator; nothing is shown",
            object.Name());
    }
}

// Maps the base layer's state name to a pose. An animator that is missing or not initialised, and
// a state name not listed here, both give Standing.
StatePoseDisplay::Pose StatePoseDisplay::CurrentPose() const {
    const engine::Animator* animator = animator_.Get();
    if (animator == nullptr || !animator->IsInitialized()) {
        return Pose::Standing;
    }
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(kBaseLayer);
    const std::string& name = state.Name();
    if (name == "Carried") {
        return Pose::Carried;
    }
    if (name == "Lying" || name == "SilentKill_Victim") {
        return Pose::Lying;
    }
    if (name == "Stun") {
        return Pose::Falling;
    }
    if (name == "Unstun") {
        return Pose::GettingUp;
    }
    if (name == "Seated") {
        return Pose::Seated;
    }
    // Magnitudes are summed so that backward and sideways movement count and opposite signs do not
    // cancel: Speed -0.03 with Strafe 0.03 gives 0.06 and is Moving, while 0.02 alone stays
    // Standing.
    if (name == "Move" &&
        std::fabs(animator->GetFloat("Speed")) + std::fabs(animator->GetFloat("Strafe")) >
            kMovingBlend) {
        return Pose::Moving;
    }
    return Pose::Standing;
}

// Tilts are degrees about the model's local x axis. Falling and GettingUp are partial tilts
// between upright and the -90 of Lying, so the easing in LateUpdate passes through them.
engine::Quaternion StatePoseDisplay::PoseRotation(Pose pose) {
    switch (pose) {
        case Pose::Lying:
        case Pose::Carried:
            return engine::Quaternion::Euler(-90, 0, 0);
        case Pose::Falling:
            return engine::Quaternion::Euler(-55, 0, 0);
        case Pose::GettingUp:
            return engine::Quaternion::Euler(-30, 0, 0);
        case Pose::Moving:
            return engine::Quaternion::Euler(10, 0, 0);
        case Pose::Standing:
        case Pose::Seated:
            break;
    }
    return engine::Quaternion::Identity();
}

// Offsets are relative to the model's parent and replace the local position, so a model authored
// away from the origin is drawn to zero when standing.
engine::Vector3 StatePoseDisplay::PosePosition(Pose pose) {
    switch (pose) {
        case Pose::Lying:
            return {0, 0.3f, 0};
        case Pose::Carried:
            return {0, 1.4f, 0};
        case Pose::Seated:
            return {0, -0.45f, 0};
        default:
            break;
    }
    return engine::Vector3::Zero();
}

void StatePoseDisplay::LateUpdate() {
    engine::Transform* model = model_.Get();
    if (model == nullptr) {
        return;
    }
    const Pose pose = CurrentPose();
    const engine::Quaternion rotation = PoseRotation(pose);
    const engine::Vector3 position = PosePosition(pose);
    // A settled pose is left untouched: moving the model re-places its
    // whole subtree.
    const bool settled =
        std::fabs(engine::Quaternion::Dot(model->LocalRotation(), rotation)) >= 1.0f - 1e-7f &&
        model->LocalPosition() == position;
    // The test above takes the dot's absolute value because a quaternion and its negation are the
    // same rotation.
    if (!settled) {
        // Closes a fraction of the remaining gap each frame. At 1/60 s t is 0.2, so a rise from 0
        // to 1.4 goes to 0.28, then 0.504. Frames longer than 1/12 s clamp to 1 and land on the
        // pose instead of overshooting.
        const float t = std::clamp(kPoseFollowRate * engine::Time::DeltaTime(), 0.0f, 1.0f);
        model->SetLocalRotation(engine::Quaternion::Slerp(model->LocalRotation(), rotation, t));
        model->SetLocalPosition(engine::Vector3::Lerp(model->LocalPosition(), position, t));
    }
    const engine::Animator* animator = animator_.Get();
    // An animator that is not ready counts as not aiming, which returns the body to its own
    // colour.
    Tint(animator != nullptr && animator->IsInitialized() ? animator->GetFloat("Aim") : 0.0f);
}

void StatePoseDisplay::Tint(float aim) {
    engine::Renderer* body = body_.Get();
    if (body == nullptr) {
        return;
    }
    // The material is touched only when the value changes. The flag lets the first call through
    // even if aim already equals shownAim_, so the base colour gets captured.
    if (hasBodyColor_ && aim == shownAim_) {
        return;
    }
    const std::shared_ptr<engine::Material> material = body->GetMaterial();
    // Captured once, before the first tint is written; reading it later would take an already
    // tinted colour as the base and the tint would build up.
    if (!hasBodyColor_) {
        bodyColor_ = material->MainColor();
        hasBodyColor_ = true;
    }
    shownAim_ = aim;
    // Blends from the captured colour, not the current one, so aim 0.5 is always halfway and 0
    // restores the original. Values outside 0..1 are clamped here, while shownAim_ keeps the raw
    // value for the comparison above.
    material->SetMainColor(engine::Color::Lerp(bodyColor_, AimColor, std::clamp(aim, 0.0f, 1.0f)));
}

}  // namespace Ostrel::Character
