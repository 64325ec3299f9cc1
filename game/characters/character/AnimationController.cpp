/*
 * Finds the character's animator, bones and companion components on Awake, then drives the
 * animator from them. Start launches a routine that waits for the animator to be initialised
 * before applying the stored stun pose. From then on Update smooths the movement velocity into two
 * blend parameters, and LateUpdate turns the spine towards the look direction set from outside.
 * The state queries read the base layer, and the pose methods only write animator parameters, so
 * their effect depends on the animator's own transitions. Companions are held as references that
 * are tested at each use, because they can be missing or go away.
 */
#include "game/characters/character/AnimationController.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorOverrideController.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/characters/character/AnimationConfig.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IdleHelper.h"
#include "game/characters/character/MovementController.h"
#include "game/framework/core/Utils.h"

namespace Ostrel::Character {

namespace {

// AimTransitionTime is authored data only, while Stunned is also written to saves. A restored
// value reaches the animator through ApplyStunWhenReady.
const bool kRegistered = [] {
    engine::RegisterType<AnimationController>("Ostrel.Character.AnimationController")
        .Base<engine::Behaviour>()
        .Field("AimTransitionTime", &AnimationController::AimTransitionTime, engine::kAuthored)
        .Field("Stunned", &AnimationController::Stunned, engine::kAuthored | engine::kSaved);
    return true;
}();

// Index of the layer whose states and transitions the queries below read.
constexpr int kBaseLayer = 0;
// Cosine of the angle (about 0.03 degrees) below which the look direction
// counts as the body's own.
constexpr float kAlignedLook = 0.9999999f;

// Does not clamp `t`; the caller has to keep it in 0..1 or the result overshoots `to`.
float Lerp(float from, float to, float t) {
    return from + (to - from) * t;
}

}  // namespace

void AnimationController::Awake() {
    FindCompanions();
    if (engine::Animator* animator = animator_.Get()) {
        // Kept from the start, before an override controller can be assigned to the animator, so
        // that the authored controller remains known.
        baseController_ = animator->Controller();
    } else {
        // Reported once here; the methods below test the reference and stay quiet.
        engine::Debug::LogWarningFormat(
            "Animation of {0}: no animator among the character's objects; it shows no poses",
            GetGameObject().Name());
    }
}

// Fills the references without failing on an absent one. The movement and character components are
// looked up on this object itself, the animator and mesh among its children too, and the bones by
// name through the transform hierarchy.
void AnimationController::FindCompanions() {
    engine::GameObject& object = GetGameObject();
    animator_ =
        engine::Ref<engine::Animator>(object.GetComponentInChildren<engine::Animator>(true));
    movement_ = engine::Ref<MovementController>(object.GetComponent<MovementController>());
    character_ = engine::Ref<CharacterController>(object.GetComponent<CharacterController>());
    rootBone_ =
        engine::Ref<engine::Transform>(Tools::Utils::DepthFindChild(GetTransform(), RootBoneName));
    spineBone_ =
        engine::Ref<engine::Transform>(Tools::Utils::DepthFindChild(GetTransform(), SpineBoneName));
    // The character's look: its skinned mesh, else the first drawn part of
    // its model (the demo's characters are plain meshes).
    engine::Renderer* mesh = object.GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
    if (mesh == nullptr) {
        mesh = object.GetComponentInChildren<engine::Renderer>(true);
    }
    mesh_ = engine::Ref<engine::Renderer>(mesh);
    // Remembered apart from the reference, so that MeshVisible can tell a character that never had
    // a mesh from one whose mesh has gone.
    hasMesh_ = mesh != nullptr;
}

void AnimationController::Start() {
    // A second attempt, for a character component that was not there yet during Awake.
    if (character_.Get() == nullptr) {
        character_ =
            engine::Ref<CharacterController>(GetGameObject().GetComponent<CharacterController>());
    }
    if (animator_.Get() != nullptr) {
        StartRoutine(ApplyStunWhenReady());
    }
}

// A character saved or authored as knocked out lies down at once. An
// animator that never gets a controller leaves the pose unapplied; the wait
// ends with the animator.
engine::Routine AnimationController::ApplyStunWhenReady() {
    // Also becomes true when the animator is gone, otherwise the routine would wait forever on an
    // object that can no longer be initialised.
    engine::WaitUntil ready([this] { return animator_.Get() == nullptr || Initialized(); });
    // An animator that is already initialised skips the wait, so the pose is applied without a
    // delay.
    if (animator_.Get() != nullptr && !Initialized()) {
        co_await ready;
    }
    if (!Initialized()) {
        co_return;
    }
    // Passes the field's own value back in, immediately, so the character appears in its pose
    // instead of playing its way into it.
    SetStunnned(Stunned, true);
    // The only place where the idle helper is looked up. Until this point IdleEnd returns false
    // and SetIdleEnd has no effect.
    idleHelper_ = engine::Ref<IdleHelper>(GetGameObject().GetComponentInChildren<IdleHelper>(true));
}

// A mesh that existed and was destroyed counts as not visible, unlike a character that never had
// one.
bool AnimationController::MeshVisible() const {
    if (!hasMesh_) {
        return true;
    }
    const engine::Renderer* mesh = mesh_.Get();
    return mesh != nullptr && mesh->IsVisible();
}

void AnimationController::Update() {
    engine::Animator* animator = animator_.Get();
    // While hidden, the smoothed velocities keep their last values and the blend continues from
    // them once the mesh is seen again.
    if (animator == nullptr || !animator->IsInitialized() || !MeshVisible()) {
        return;
    }
    UpdateLocomotion(*animator);
}

// A movement speed of 0 (or none) gives a zero target: the blend settles
// at rest instead of becoming NaN.
void AnimationController::UpdateLocomotion(engine::Animator& animator) {
    const MovementController* movement = movement_.Get();
    // The playback factor is applied before dividing by the speed, so full speed does not map to
    // 1: moving straight ahead at 4 with MovementSpeed 4 gives 4.8 / 4 = 1.2 for "Speed".
    const engine::Vector3 v = movement != nullptr
                                  ? movement->Velocity() * MovementAnimationPlaybackSpeed
                                  : engine::Vector3::Zero();
    const float speed = movement != nullptr ? movement->MovementSpeed : 0.0f;
    const bool usable = std::isfinite(speed) && speed > 0.0f;
    const engine::Transform& body = GetTransform();
    // The dot product with the body's axis makes the value signed: walking backwards gives a
    // negative "Speed", moving left a negative "Strafe".
    const float forward = usable ? engine::Vector3::Dot(body.Forward(), v) / speed : 0.0f;
    const float right = usable ? engine::Vector3::Dot(body.Right(), v) / speed : 0.0f;
    // Share of the remaining gap closed this frame: 0.16 at a frame time of 0.016 s. From 0.1 s
    // upwards it is held at 1, so a long frame lands on the target instead of passing it.
    const float t = std::clamp(10.0f * engine::Time::DeltaTime(), 0.0f, 1.0f);
    // A non-finite target is replaced by 0 because the result is fed back next frame; a single NaN
    // would stay in the smoothed value for good.
    forwardVelocity_ = Lerp(forwardVelocity_, std::isfinite(forward) ? forward : 0.0f, t);
    rightVelocity_ = Lerp(rightVelocity_, std::isfinite(right) ? right : 0.0f, t);
    animator.SetFloat("Strafe", rightVelocity_);
    animator.SetFloat("Speed", forwardVelocity_);
}

void AnimationController::LateUpdate() {
    if (MeshVisible()) {
        TwistTorso();
    }
}

// Adds the turn to the rotation the bone has at this moment, so running it twice on the same pose
// would twist twice. It is called from LateUpdate for that reason: once per frame, after the
// Update work.
void AnimationController::TwistTorso() {
    engine::Transform* spine = spineBone_.Get();
    // A zero look direction means none is set, and no rotation can be built from it.
    if (!updateTorso_ || spine == nullptr || currentLookDirection_ == engine::Vector3::Zero()) {
        return;
    }
    const MovementController* movement = movement_.Get();
    // The comparison is exact, so even the slightest velocity suspends the twist.
    if (movement != nullptr && !(movement->Velocity() == engine::Vector3::Zero())) {
        return;
    }
    const engine::Quaternion body = GetTransform().Rotation();
    // Looking where the body faces turns nothing: skip the bone's writes.
    if (engine::Vector3::Dot(body * engine::Vector3::Forward(), currentLookDirection_) >=
        kAlignedLook) {
        return;
    }
    // Read from right to left: take the spine's world rotation, undo the body's rotation, apply
    // the look rotation. With the body facing 0 degrees and the look at 30 degrees about the
    // vertical, the spine turns by 30 and keeps its animated bend.
    spine->SetRotation(engine::Quaternion::LookRotation(currentLookDirection_) *
                       engine::Quaternion::Inverse(body) * spine->Rotation());
}

engine::Animator* AnimationController::Animator() const {
    return animator_.Get();
}
engine::Transform* AnimationController::RootBone() const {
    return rootBone_.Get();
}
engine::Transform* AnimationController::SpineBone() const {
    return spineBone_.Get();
}
CharacterController* AnimationController::Character() const {
    return character_.Get();
}
MovementController* AnimationController::Movement() const {
    return movement_.Get();
}

bool AnimationController::Initialized() const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr && animator->IsInitialized();
}

bool AnimationController::IsTransition() const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr && animator->IsInTransition(kBaseLayer);
}

// Compares only the current state and ignores a running transition; callers that need a settled
// state combine it with IsTransition.
bool AnimationController::InBaseState(std::string_view state) const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr && animator->GetCurrentAnimatorStateInfo(kBaseLayer).IsName(state);
}

bool AnimationController::IsInMoveState() const {
    return !IsTransition() && InBaseState(MoveState);
}
bool AnimationController::IsInInteractionState() const {
    return !IsTransition() && InBaseState(InteractState);
}
bool AnimationController::IsInStandingUp() const {
    return InBaseState("Unstun");
}
bool AnimationController::IsInStun() const {
    return InBaseState("Stun");
}
bool AnimationController::IsInHit() const {
    return InBaseState("Hit");
}
bool AnimationController::IsInIdleSwitcher() const {
    return InBaseState("IdleSwitcher");
}

// Guards each step down to the first layer, since an animator may lack a controller, state
// machines or layers. The routines use it to avoid waiting for a state that can never come.
bool AnimationController::HasState(std::string_view state) const {
    const engine::Animator* animator = animator_.Get();
    if (animator == nullptr || animator->Controller() == nullptr) {
        return false;
    }
    const engine::AnimatorController* machines = animator->Controller()->StateMachines();
    if (machines == nullptr || machines->Layers().empty()) {
        return false;
    }
    const auto& states = machines->Layers()[kBaseLayer].states;
    return std::any_of(states.begin(), states.end(),
                       [&](const engine::AnimatorState& s) { return s.name == state; });
}

float AnimationController::AimTransition() const {
    const engine::Animator* animator = animator_.Get();
    return animator != nullptr ? animator->GetFloat("Aim") : 0.0f;
}

bool AnimationController::IdleEnd() const {
    const IdleHelper* helper = idleHelper_.Get();
    return helper != nullptr && helper->IdleEnd;
}

void AnimationController::SetIdleEnd(bool value) {
    if (IdleHelper* helper = idleHelper_.Get()) {
        helper->IdleEnd = value;
    }
}

// The enumerator's number goes straight to the animator, so reordering IDLEStates would change
// which idle plays.
void AnimationController::PlayIdle(IDLEStates state, bool /*NoEndIdle*/) {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetInteger("CurrentIdle", static_cast<int>(state));
    }
}

void AnimationController::StopIdle() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetInteger("CurrentIdle", -1);
    }
}

void AnimationController::StartLookAround() {
    engine::Animator* animator = animator_.Get();
    // Leaves the speed and offset of a running look-around alone; new random values would alter it
    // halfway.
    if (animator == nullptr || animator->GetBool("LookAround")) {
        return;
    }
    engine::Random& random = engine::Random::Shared();
    // Both random values are written before the flag, so they are in place when the look-around
    // begins.
    animator->SetFloat("IdleSpeedMult", random.Range(0.9f, 1.1f));
    animator->SetFloat("IdleOffset", random.Range(0.0f, 4.0f));
    animator->SetBool("LookAround", true);
}

void AnimationController::StopLookAround() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetBool("LookAround", false);
    }
}

void AnimationController::Fire() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetTrigger("Fire");
    }
}

void AnimationController::Impact() {
    if (engine::Animator* animator = animator_.Get()) {
        animator->SetTrigger("Impact");
    }
}

void AnimationController::SetLookDirection(const engine::Vector3& direction) {
    // Dropping the height keeps the twist a turn about the vertical axis, however far up or down
    // the target is.
    currentLookDirection_ = engine::Vector3(direction.x, 0.0f, direction.z).Normalized();
}

}  // namespace Ostrel::Character
