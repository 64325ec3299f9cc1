/*
 * Registers the character's authored and saved fields, tracks the live characters and the local
 * player, and runs the per-frame upkeep. Awake resolves the companions and child parts once into
 * references that the accessors and movement calls read later; an absent part gives null, false or
 * no action. Update first does the local player's work, then counts down the stun, which may wake
 * the character through Unstun, and finally advances the decay of the dead. OnDestroy takes the
 * character off the list and gives up the local player reference if it still points here.
 */
#include "game/characters/character/CharacterController.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/LiveList.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector4.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Shader.h"
#include "game/characters/character/IGuardKind.h"
#include "game/characters/interaction/InteractionController.h"
#include "game/framework/core/Utils.h"
#include "game/world/visibility/VisionManager.h"

namespace Ostrel {

namespace {

using Characters = engine::LiveList<CharacterController>;

constexpr std::uint32_t kAuthored = engine::kAuthored;
constexpr std::uint32_t kSaved = engine::kSaved;

// Registration happens as a side effect of initialising this constant, before any character needs
// it by name. Only the fields listed take part: BattleModeOn, StunTimer and DecompositionTime, for
// example, are neither authored nor saved through it.
const bool kRegistered = [] {
    using C = CharacterController;
    engine::RegisterType<C>("Ostrel.CharacterController")
        .Base<engine::Behaviour>()
        .Field("StunTime", &C::StunTime, kAuthored)
        .Field("BattleModeEnableTime", &C::BattleModeEnableTime, kAuthored)
        .Field("BattleModeDisableTime", &C::BattleModeDisableTime, kAuthored)
        .Field("Group", &C::Group, kAuthored)
        .Field("WalkMoveMultiplier", &C::WalkMoveMultiplier, kAuthored)
        .Field("AimMoveMultiplier", &C::AimMoveMultiplier, kAuthored)
        .Field("CargoMoveMultiplier", &C::CargoMoveMultiplier, kAuthored)
        .Field("FireSpread", &C::FireSpread, kAuthored)
        .Field("DebugMe", &C::DebugMe, kAuthored)
        .Field("DecompositionDuration", &C::DecompositionDuration, kAuthored)
        .Field("DecompositionDegree", &C::DecompositionDegree, kSaved)
        .Field("SignHit", &C::SignHit, kSaved)
        .Field("Stunned", &C::Stunned, kAuthored | kSaved)
        .Field("Dead", &C::Dead, kAuthored | kSaved)
        .Field("DiscoveredStunned", &C::DiscoveredStunned, kSaved)
        .Field("MaxHealth", &C::MaxHealth, kAuthored)
        .Field("Health", &C::Health, kAuthored | kSaved)
        .Field("MaxArmor", &C::MaxArmor, kAuthored)
        .Field("Armor", &C::Armor, kAuthored | kSaved);
    return true;
}();

// Turns a lookup result that may be null into a reference, empty for null, because a Ref is built
// from an object and not from a pointer.
template <class T>
engine::Ref<T> RefTo(T* target) {
    return target != nullptr ? engine::Ref<T>(*target) : engine::Ref<T>();
}

}  // namespace

const std::vector<CharacterController*>& CharacterController::Instances() {
    return Characters::View();
}

// ---- lifecycle ----

void CharacterController::Awake() {
    gate_ = RefTo(GetGameObject().GetComponent<SerializationGate>());
    // Runs before the companions are found, so code reaching the player through the links at this
    // moment would still see null companions.
    if (GetGameObject().CompareTag("Player")) {
        BecomeLocalPlayer();
    }
    FindCompanions();
    FindChildren();
    // Gives the focus arm a usable direction from the first frame on, before any aiming has set
    // one.
    _CameraFocusArmDirection = GetTransform().Forward();
    // Needs FindCompanions to have run, as that is what fills personalContainer_.
    if (Environment::BaseContainer* slot = personalContainer_.Get()) {
        slot->SetOwner(this);
    }
    // Added last, so the list does not show a character whose parts are still unresolved.
    Characters::Add(*this);
}

// The framework reaches the player through its seams; they read as unfilled
// once this component is destroyed.
void CharacterController::BecomeLocalPlayer() {
    localPlayer_ = engine::Ref<CharacterController>(*this);
    LocalPlayerLink::Player.Fill(*this);
    IAudioCharacter::LocalPlayerLink.Fill(*this);
}

// Looked up once, from Awake: a companion added to the object later is not noticed, whereas
// GuardKind searches on every call.
void CharacterController::FindCompanions() {
    const engine::GameObject& object = GetGameObject();
    collider_ = RefTo(object.GetComponent<Character::ColliderController>());
    movement_ = RefTo(object.GetComponent<Character::MovementController>());
    animation_ = RefTo(object.GetComponent<Character::AnimationController>());
    visible_ = RefTo(object.GetComponent<VisibleObject>());
    inventory_ = RefTo(object.GetComponent<Character::Inventory>());
    interaction_ = RefTo(object.GetComponent<Character::Interaction::InteractionController>());
    personalContainer_ = RefTo(object.GetComponent<Environment::BaseContainer>());
}

void CharacterController::FindChildren() {
    const engine::GameObject& object = GetGameObject();
    visionLight_ = RefTo(object.GetComponentInChildren<engine::Light>(true));
    mesh_ = RefTo(object.GetComponentInChildren<engine::SkinnedMeshRenderer>(true));
    raycastTarget_ = RefTo(Tools::Utils::DepthFindChild(GetTransform(), "RaycastTarget"));
    cameraFocusArm_ = RefTo(Tools::Utils::DepthFindChild(GetTransform(), "CameraFocusArm"));
}

void CharacterController::OnDestroy() {
    Characters::Remove(*this);
    // The identity test protects a newer player. If A and then B were created as players,
    // destroying A must leave the reference on B.
    if (GetGameObject().CompareTag("Player") && localPlayer_.Get() == this) {
        localPlayer_.Reset();
    }
}

// ---- every frame ----

void CharacterController::Update() {
    if (IsLocalPlayer()) {
        UpdateLocalPlayer();
    }
    UpdateStunTimer();
    UpdateDecomposition();
    // Cleared at the end, so a flag raised between two updates is still set while the steps above
    // run and is gone afterwards.
    FirstFrameKill = false;
}

void CharacterController::UpdateLocalPlayer() {
    const engine::Vector3 position = GetTransform().Position();
    // A global shader value is shared by all materials, which is why only the local player writes
    // it.
    engine::Shader::SetGlobalVector("_CharacterPos",
                                    engine::Vector4(position.x, position.y, position.z, 0.0f));
    // A zero vector gives no direction to look along, so the arm then keeps the rotation it has.
    if (engine::Transform* arm = cameraFocusArm_.Get();
        arm != nullptr && _CameraFocusArmDirection != engine::Vector3::Zero()) {
        arm->SetRotation(engine::Quaternion::LookRotation(_CameraFocusArmDirection));
    }
    // Written on every pass, so the flag falls back to false when the position leaves the smoke or
    // no vision manager exists.
    const VisionManager* smoke = VisionManager::Instance();
    IsInSmoke = smoke != nullptr && smoke->CheckInSmoke(position, 0.0f);
}

// A timer that lands exactly on 0 has run out too: kept at 0 it would never
// wake the character.
void CharacterController::UpdateStunTimer() {
    if (StunTimer > 0.0f) {
        StunTimer -= engine::Time::DeltaTime();
    }
    // NoTimer is negative infinity and so also below 0; the second test keeps it from waking the
    // character every frame. With 0.01 s left and a frame of 0.016 s the timer drops to -0.006 and
    // the character wakes in that same frame.
    if (StunTimer <= 0.0f && StunTimer != NoTimer) {
        // Reset before the call, so that a value Unstun may store in the timer is not overwritten.
        StunTimer = NoTimer;
        Unstun();
    }
}

void CharacterController::UpdateDecomposition() {
    // Once the degree has reached 1 it is no longer advanced, so it can rest slightly above 1.
    if (!Dead || DecompositionDegree >= 1.0f) {
        return;
    }
    DecompositionTime += engine::Time::DeltaTime();
    // With a duration of 10 s, 2.5 s of death give 0.25, and a last frame ending at 10.016 s gives
    // 1.0016. A duration of 0 or less counts as fully decayed at once and avoids the division.
    DecompositionDegree =
        DecompositionDuration > 0.0f ? DecompositionTime / DecompositionDuration : 1.0f;
}

// ---- companions and views ----

Character::MovementController* CharacterController::GetMovementController() const {
    // Read through the reference each time, so the result turns null once the companion is
    // destroyed. Callers must test it, here and in the accessors below.
    return movement_.Get();
}
Character::AnimationController* CharacterController::GetAnimationController() const {
    return animation_.Get();
}
Character::ColliderController* CharacterController::GetColliderController() const {
    return collider_.Get();
}
VisibleObject* CharacterController::GetVisibleObject() const {
    return visible_.Get();
}
Character::Inventory* CharacterController::GetInventory() const {
    return inventory_.Get();
}
SerializationGate* CharacterController::mySGate() const {
    return gate_.Get();
}
Environment::BaseContainer* CharacterController::Container() const {
    // Awake does not fill this reference; personalContainer_ below is the one it resolves, from
    // this same object.
    return container_.Get();
}
Environment::BaseContainer* CharacterController::PersonalContainer() const {
    return personalContainer_.Get();
}
engine::Transform* CharacterController::RaycastTarget() const {
    return raycastTarget_.Get();
}
engine::Transform* CharacterController::CameraFocusArm() const {
    return cameraFocusArm_.Get();
}
engine::Light* CharacterController::VisionLight() const {
    return visionLight_.Get();
}
engine::SkinnedMeshRenderer* CharacterController::Mesh() const {
    return mesh_.Get();
}

bool CharacterController::IsLocalPlayer() const {
    return localPlayer_.Get() == this;
}

bool CharacterController::idle() const {
    const Character::MovementController* movement = movement_.Get();
    if (movement == nullptr) {
        // Without a movement companion the character counts as still, and battle mode alone
        // decides.
        return !BattleModeOn;
    }
    const engine::Vector3 velocity = movement->Velocity();
    // Compared with exact zeros, without a tolerance: a leftover velocity of 0.001 on one axis
    // already means not idle.
    const bool still = velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f &&
                       movement->RotationDirection() == 0.0f;
    return still && !BattleModeOn;
}

std::int32_t CharacterController::RecognitionToken() const {
    const SerializationGate* gate = gate_.Get();
    // Characters without a gate all share -1, so this value does not tell them apart.
    return gate != nullptr ? gate->RecognitionToken() : -1;
}

bool CharacterController::IsRun() const {
    const Character::MovementController* movement = movement_.Get();
    return movement != nullptr && movement->isRun();
}

IGuardKind* CharacterController::GuardKind() const {
    return GetGameObject().GetComponent<IGuardKind>();
}

bool CharacterController::IsZombie() const {
    const IGuardKind* kind = GuardKind();
    // A character without a guard kind component counts as no zombie.
    return kind != nullptr && kind->IsZombie();
}

// Returns the position of the character it is called on, whether or not that is the local player.
engine::Vector3 CharacterController::PlayerPosition() const {
    return GetTransform().Position();
}

bool CharacterController::IsInMoveState() const {
    const Character::AnimationController* animation = animation_.Get();
    return animation != nullptr && animation->IsInMoveState();
}

// ---- movement and battle mode ----

void CharacterController::SetMovementEnabled(bool enabled) {
    if (Character::MovementController* movement = movement_.Get()) {
        movement->SetMovementEnabled(enabled);
    }
}

// False has two sources that the caller cannot tell apart: no movement companion, or a companion
// that returned false itself.
bool CharacterController::MoveToDestination(const engine::Vector3& point, float speedMult,
                                            float stopDistance) {
    Character::MovementController* movement = movement_.Get();
    return movement != nullptr && movement->MoveToDestination(point, speedMult, stopDistance);
}

void CharacterController::StopMoving() {
    if (Character::MovementController* movement = movement_.Get()) {
        movement->StopMoving();
    }
}

// The agent is reached through the movement companion, and either may be absent; the call then
// changes nothing and reports nothing.
void CharacterController::SetAgentEnabled(bool enabled) {
    if (const Character::MovementController* movement = movement_.Get()) {
        if (engine::NavMeshAgent* agent = movement->NavigationAgent()) {
            agent->SetEnabled(enabled);
        }
    }
}

}  // namespace Ostrel
