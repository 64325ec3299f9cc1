#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/render/Light.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/characters/character/AnimationController.h"
#include "game/characters/character/ColliderController.h"
#include "game/characters/character/IArsenal.h"
#include "game/characters/character/ICameraFocusPoint.h"
#include "game/characters/character/IDamagable.h"
#include "game/characters/character/MovementController.h"
#include "game/characters/interaction/Inventory.h"
#include "game/framework/audio/IAudioCharacter.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/framework/progress/ScoreManager.h"
#include "game/framework/save/ISaved.h"
#include "game/framework/save/SerializationGate.h"
#include "game/world/environment/BaseContainer.h"
#include "game/world/environment/IContainerOwner.h"
#include "game/world/environment/IInteractable.h"
#include "game/world/environment/IWearable.h"
#include "game/world/visibility/VisibleObject.h"

namespace Ostrel {

class IGuardKind;

namespace Character::Interaction {
class InteractionController;
}

// The one actor component of every human character: the player's (its
// object tagged "Player") and every guard's and civilian's ("AI"). It holds
// health and armour, takes damage, is knocked out ("stunned") and wakes up,
// dies, and keeps the character's saved state. As contents of a one-slot
// container it is held by hiding places and carry slots; as owner of its own
// carry slot it switches its carrying poses.
//
// Companions (found on the same object when created, each may be missing:
// the operations that need it then skip that part): MovementController,
// AnimationController, ColliderController, VisibleObject, Inventory, the
// save gate and the carry slot (a BaseContainer). Among the children: the
// first light, the first skinned mesh renderer and, by depth-first name
// search, "RaycastTarget" and "CameraFocusArm".
//
// Knocked out covers stuns, kills and silent kills: Stunned stays true for
// the dead. StunTimer counts the knock-out down in scaled seconds; negative
// infinity means no timer runs, and a timer reaching 0 or below wakes the
// character. Waking ejects it from a container first, then a routine holds
// Stunned until the animator stands in "Move" again (a character whose
// animator cannot get there wakes at once, with a warning naming it).
//
// Requests that do not fit the state are ignored without a message (damage
// while knocked out, stun or kill of the dead, wake-up of the awake), except
// Kill with status false, which is refused with a warning. Main thread only.
class CharacterController final : public engine::Behaviour,
                                  public IDamagable,
                                  public Environment::IWearable,
                                  public Environment::IContainerOwner,
                                  public Environment::IContainerCharacter,
                                  public Character::Interaction::IInteractable,
                                  public GameSave::ISaved,
                                  public ScoreManager::IRecognizable,
                                  public IAudioCharacter,
                                  public ILocalPlayer {
public:
    static constexpr float NoTimer = -std::numeric_limits<float>::infinity();
    // Distance kept between killer and victim in the silent kill, metres.
    static constexpr float SilentKillStopDistance = 0.45f;
    // The camera-focus distance of a swing before any weapon was aimed, m.
    static constexpr float DefaultAimDistance = 0.0f;
    // Seconds a dropped living body stays down.
    static constexpr float DropStunTime = 10.0f;

    // ---- statics ----
    // The player's character: the last one created on an object tagged
    // exactly "Player", cleared when such a character is destroyed.
    [[nodiscard]] static CharacterController* LocalPlayer() { return localPlayer_.Get(); }
    // Every live character, in creation order. The list itself: valid until
    // the next character is created or destroyed; copy it to walk it across
    // calls that may do either.
    [[nodiscard]] static const std::vector<CharacterController*>& Instances();

    // ---- events ----
    engine::Event<> OnBecameDead;             // before Dead is set
    engine::Event<bool> OnBattleModeChanged;  // battle mode on / off
    engine::Event<> OnChangeSign;             // every accepted hit

    // ---- authored tunables ----
    float StunTime = 60.0f;  // seconds of the last stun
    float BattleModeEnableTime = 1.5f;
    float BattleModeDisableTime = 1.5f;
    std::int32_t Group = 0;  // NPCGroup flags
    float WalkMoveMultiplier = 0.45f;
    float AimMoveMultiplier = 0.55f;
    float CargoMoveMultiplier = 0.75f;
    float FireSpread = 0.0f;
    bool DebugMe = false;
    float DecompositionDuration = 10.0f;  // seconds, > 0
    float MaxHealth = 20.0f;
    float MaxArmor = 20.0f;

    // ---- state (saved members marked) ----
    float DecompositionTime = 0.0f;
    float DecompositionDegree = 0.0f;         // saved; 0 .. a little past 1
    engine::Ref<engine::GameObject> SignHit;  // saved; no operation sets it
    bool BattleModeOn = false;
    bool Stunned = false;            // saved
    bool Dead = false;               // saved; never cleared
    bool DiscoveredStunned = false;  // saved
    engine::Ref<engine::GameObject> MyKiller;
    float Health = 0.0f;  // authored, saved
    float Armor = 0.0f;   // authored, saved
    float AllDamage = 0.0f;
    bool Hidden = false;
    float StunTimer = -1.0f;  // seconds; NoTimer: none runs
    engine::Vector3 _CameraFocusArmDirection;
    engine::Ref<CharacterController> ZombiesEatMe;
    bool IsInSmoke = false;
    bool IsSilentKill = false;
    bool CanInteract = true;
    bool CanSilentKill = true;
    bool Interactable = true;
    bool IsBlowHead = false;
    bool FirstFrameKill = false;

    // ---- companions and parts (null when missing) ----
    [[nodiscard]] Character::MovementController* GetMovementController() const;
    [[nodiscard]] Character::AnimationController* GetAnimationController() const;
    [[nodiscard]] Character::ColliderController* GetColliderController() const;
    [[nodiscard]] VisibleObject* GetVisibleObject() const;
    [[nodiscard]] Character::Inventory* GetInventory() const;
    [[nodiscard]] Character::Interaction::InteractionController* GetInteractionController() const;
    [[nodiscard]] SerializationGate* mySGate() const;
    [[nodiscard]] Environment::BaseContainer* Container() const;
    [[nodiscard]] Environment::BaseContainer* PersonalContainer() const override;
    [[nodiscard]] engine::Transform* RaycastTarget() const;
    [[nodiscard]] engine::Transform* CameraFocusArm() const;
    // Looked up on every use, so that neither can dangle.
    [[nodiscard]] Character::IArsenal* Arsenal() const;
    [[nodiscard]] Character::ICameraFocusPoint* CameraFocusPoint() const;
    [[nodiscard]] engine::Light* VisionLight() const;
    [[nodiscard]] engine::SkinnedMeshRenderer* Mesh() const;
    [[nodiscard]] const engine::RoutineHandle& UnstunAnimation() const { return unstunAnimation_; }
    [[nodiscard]] const engine::RoutineHandle& CurrentSwitchBattleModeTask() const {
        return switchBattleModeTask_;
    }
    [[nodiscard]] const engine::RoutineHandle& SilentKillTask() const { return silentKillTask_; }

    // ---- derived ----
    [[nodiscard]] float NormalizedHealth() const { return Health / MaxHealth; }
    [[nodiscard]] float NormalizedArmor() const { return Armor / MaxArmor; }
    // Standing still, not turning, not aiming.
    [[nodiscard]] bool idle() const;

    // ---- damage, stun, death ----
    [[nodiscard]] bool IsLocalPlayer() const override;
    [[nodiscard]] bool EnemyDamage() const override { return false; }
    // Armour absorbs first, then health; health at 0 or below kills.
    void OnDamage(engine::GameObject* attacker, float damage) override;
    // Knocks out for `seconds` (a stun while knocked out restarts the timer).
    void Stun(engine::GameObject* attacker, float seconds);
    // A head blow: IsBlowHead for 0.2 s of scaled time; `seconds` is not used.
    void Contusion(engine::GameObject* attacker, float seconds);
    // Wakes up (see the class comment); UnstanInContainer is the same.
    void Unstun();
    void UnstanInContainer() { Unstun(); }
    // Death; `status` false is refused with a warning and changes nothing.
    void Kill(engine::GameObject* attacker, bool animate, bool status);

    // ---- holder scheme: as contents ----
    void OnPlacedInContainer(Environment::BaseContainer& container, bool hide) override;
    void OnExtractFromContainer(const engine::Vector3& position,
                                const engine::Quaternion& rotation) override;
    void OnChangeContainer(Environment::BaseContainer& container) override;
    void Show(bool replay) override;
    void Hide(Action action) override;
    void ShowImmediate();
    void HideImmediate() override;
    [[nodiscard]] Environment::IContainerCharacter* Character() override { return this; }
    [[nodiscard]] engine::GameObject& WearableObject() override { return GetGameObject(); }
    [[nodiscard]] engine::Transform& WearableTransform() override { return GetTransform(); }

    // ---- holder scheme: as owner of the carry slot ----
    void OnContentsPlaced(Environment::IWearable& contents) override;
    void OnContentsRemoved(Environment::IWearable& contents) override;
    [[nodiscard]] engine::GameObject& OwnerObject() override { return GetGameObject(); }
    [[nodiscard]] engine::Transform& OwnerTransform() override { return GetTransform(); }
    void OnChangePersonalContainer(Environment::BaseContainer& source,
                                   Environment::BaseContainer& destination) override;

    // ---- movement and battle mode, as the containers and the framework ask ----
    void SetMovementEnabled(bool enabled) override;
    // A destination move of the movement companion (see
    // MovementController::MoveToDestination); false without one.
    bool MoveToDestination(const engine::Vector3& point, float speedMult, float stopDistance);
    // Ends the movement companion's move.
    void StopMoving();
    // Leaves battle mode (nothing while knocked out or not in it):
    // OnBattleModeChanged(false), the camera-focus swing back, the aiming
    // pose goes and the look returns to the body.
    void StopBattleMode(bool immidiate) override;

    // ---- actions (input and AI) ----
    // The speed factor of steering: the carry, aiming and walking
    // multipliers of the states the character is in, multiplied.
    [[nodiscard]] float SteeringFactor(bool WalkMode) const;
    // Steers along a 2D input direction in screen axes, turned onto the
    // ground by the follow camera's fixed axes (CameraArm::ScreenToGround).
    // Knocked out: ignored; inside a container: stops.
    void MoveToDirection(const engine::Vector2& direction, bool WalkMode);
    // Aims along a 2D screen direction (aimDir x and y), turned onto the
    // ground by the follow camera's current axes, in battle mode, neither
    // knocked out nor in a container; the focus arm follows the look.
    void UpdateAim(const engine::Vector3& aimDir, bool autoAim);
    // Looks at the point on the horizontal plane; ignored while knocked out.
    void SetLookLocation(const engine::Vector3& target);
    // The look direction asked of the movement; zero without one.
    [[nodiscard]] engine::Vector3 AimDirection() const;
    // Enters battle mode unless knocked out, already in it, in a container,
    // without a current weapon or without bullets in the current slot:
    // OnBattleModeChanged(true), the camera-focus swing, the aiming pose.
    void StartBattleMode(bool immidiate);
    void ToggleBattleMode();
    // The local player's camera-focus swing towards battle mode (`value`) or
    // away from it; a new swing stops the running one. Others: nothing.
    void SwitchBattleMode(bool value);
    // One shot of the current weapon with FireSpread, only in battle mode with
    // the weapon fully raised (aiming blend exactly 1), the animator in
    // "Move" and, for the local player, the see-through view off; a shot
    // plays the firing animation.
    void Fire();
    // The next weapon slot in order, wrapping, with or without ammunition.
    void ChangeWeapon();
    // The interaction controller offers a target, and CanSilentKillNow.
    [[nodiscard]] bool CanPerformSilentKill() const;
    // Neither knocked out nor in a container, and silent kills allowed.
    [[nodiscard]] bool CanSilentKillNow() const;
    // Kills the interaction controller's HitTarget silently: false when
    // CanPerformSilentKill is false, else as below.
    bool SilentKill();
    // Kills `victim` silently with the paired choreography: false when
    // CanSilentKillNow is false; true otherwise, also when a kill of this
    // character already runs (the request is then absorbed).
    bool SilentKill(CharacterController& victim);
    void StartLookAround();
    void StopLookAround();

    // ---- pick-up and drop, in pairs: carrier then body ----
    // Puts `cargo` into the carry slot; nothing without a slot.
    void OnDrag(CharacterController& cargo);
    // The body picked up: no wake-up while carried.
    void OnDragMe(CharacterController& porter);
    // Releases the carry slot's contents; nothing without a slot.
    void OnDrop(CharacterController& cargo);
    // The body dropped: turned round when the player faces a wall; a living
    // body wakes DropStunTime seconds later, a dead one never.
    void OnDropMe();

    // ---- saved state ----
    // After a restore: two frames later a dead body is made inert.
    void OnLoad() override;
    // Stops moving and stops a pending wake-up.
    void OnPreload();
    // The save gate's id; -1 without a gate.
    [[nodiscard]] std::int32_t RecognitionToken() const override;

    // ---- sound and framework views ----
    [[nodiscard]] bool IsDead() const override { return Dead; }
    [[nodiscard]] bool IsRun() const override;
    [[nodiscard]] bool IsZombie() const override;
    [[nodiscard]] engine::Vector3 PlayerPosition() const override;
    [[nodiscard]] bool IsInMoveState() const override;
    // The interaction action pressed: forwarded to the interaction
    // controller only while CanInteract is set and the character is not
    // knocked out; nothing without a controller.
    void InteractStart();
    // The interaction action released (or a pause, a briefing, the
    // see-through view): always forwarded to the interaction controller.
    void InteractEnd() override;

    // ---- as an interactive object: a body that can be picked up ----
    [[nodiscard]] Character::Interaction::InteractableType InteratableType() const override {
        return Character::Interaction::InteractableType::Enemy;
    }
    // The selection marker on this object: yellow for a knocked-out body,
    // red otherwise; nothing without a marker.
    void ShowSelection() override;
    void HideSelection() override;
    // Interactable, not in a container, and knocked out (or dead).
    [[nodiscard]] bool GetAvailability() const override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FindCompanions();
    void FindChildren();
    void BecomeLocalPlayer();
    void UpdateLocalPlayer();
    void UpdateStunTimer();
    void UpdateDecomposition();

    [[nodiscard]] IGuardKind* GuardKind() const;
    void PlayGuardSound(const char* zombieSound, const char* otherSound) const;
    void CountDeath();
    void SetAgentEnabled(bool enabled);
    void ApplyContainerPose(Environment::BaseContainer& container);

    engine::Routine BlowHead();
    engine::Routine StandUp();
    engine::Routine RestoreBody();
    engine::Routine SwingCameraFocus(float initial, float target, float fullTime);
    engine::Routine SilentKillRoutine(engine::Ref<CharacterController> victim);
    [[nodiscard]] float SwingAimDistance();
    void MakeInert();

    static inline engine::Ref<CharacterController> localPlayer_;

    engine::Ref<Character::MovementController> movement_;
    engine::Ref<Character::AnimationController> animation_;
    engine::Ref<Character::ColliderController> collider_;
    engine::Ref<VisibleObject> visible_;
    // The component that is the arsenal, once found (the AI and the views
    // ask every frame); one that goes reads as empty and is looked up again.
    mutable engine::Ref<engine::Component> arsenal_;
    engine::Ref<Character::Inventory> inventory_;
    engine::Ref<Character::Interaction::InteractionController> interaction_;
    engine::Ref<SerializationGate> gate_;
    engine::Ref<Environment::BaseContainer> container_;
    engine::Ref<Environment::BaseContainer> personalContainer_;
    engine::Ref<engine::Transform> raycastTarget_;
    engine::Ref<engine::Transform> cameraFocusArm_;
    engine::Ref<engine::Light> visionLight_;
    engine::Ref<engine::SkinnedMeshRenderer> mesh_;
    engine::RoutineHandle unstunAnimation_;
    engine::RoutineHandle switchBattleModeTask_;
    engine::RoutineHandle silentKillTask_;
    // The AimDistance of the last weapon a swing read.
    float lastAimDistance_ = DefaultAimDistance;
};

}  // namespace Ostrel
