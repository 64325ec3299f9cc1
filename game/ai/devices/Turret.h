#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Quaternion.h"
#include "engine/physics/Physics.h"

class SecurityManager;

namespace engine {
class Animator;
class NavMeshObstacle;
struct RaycastHit;
}  // namespace engine

// An automatic turret. Retracted while the level is calm; deployed while the
// security manager's alert level is within 0.01 of its threshold or above
// it (Update). Deployed, after the frame's updates (LateUpdate) it turns its
// head towards the local player when the player is within Radius (strictly)
// and seen from RaycastTarget, and fires while the ray along FirePivot's
// forward axis meets the player. A player in smoke is not fired at: firing
// stops and the head holds still.
//
// The shots are timed by the firing animation: its "Shoot" events (int
// argument: the rifle index) reach TurretEventRetranslator on the
// animator's object, which calls Shoot. Each shot damages the first
// IDamagable the ray from the rifle pivot meets and spawns the bullet
// (whose SimpleBullet flies the hit distance, or Radius without a hit) and
// the muzzle flash.
//
// Failure: no animator among the children, no Head, pivot or security
// manager are warnings naming the turret (once each), and what needs them is
// skipped. A missing BulletPrefab skips the shot; a missing effect template
// skips that effect; each is a warning naming the template, once per turret.
// A rifle index outside RiflePivots is a warning and no shot.
//
// Animator contract: bools "Visible" and "Fire", float "FireSpeed".
// Authored type "Turret"; the fields below by their names.
class Turret final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> Head;
    engine::Ref<engine::Transform> RaycastTarget;
    engine::Ref<engine::Transform> FirePivot;
    std::vector<engine::Ref<engine::Transform>> RiflePivots;
    float FireSpeed = 1.0f;       // playback speed of the firing animation
    float Radius = 10.0f;         // metres: sight, rays, bullet flight without a hit
    float RotationSpeed = 90.0f;  // degrees per second
    float Damage = 1.0f;
    std::shared_ptr<engine::Template> BulletPrefab;
    std::shared_ptr<engine::Template> BloodFxPrefab;
    std::shared_ptr<engine::Template> HoleFxPrefab;
    std::shared_ptr<engine::Template> BloodFloorFxPrefab;
    std::shared_ptr<engine::Template> FlashFxPrefab;

    // Deployed as of this frame's update.
    [[nodiscard]] bool Visible() const { return _Visible; }
    // The head's rotation this frame (world).
    [[nodiscard]] const engine::Quaternion& CurrentRotation() const { return _CurrentRotation; }
    // The rotation the head turns towards; empty until the player is first seen.
    [[nodiscard]] const std::optional<engine::Quaternion>& TargetRotation() const {
        return _TargetRotation;
    }

    void StartFire();
    void StopFire();
    // Whether the local player is in sight this frame; turns the current
    // rotation towards the target one.
    bool UpdateAim();
    // The head's world rotation = the current rotation.
    void UpdateRotation();
    // Starts or stops firing by the barrel ray.
    void UpdateFire();
    // One shot from RiflePivots[rifleIndex], then the sound "Turret_shot".
    void Shoot(int rifleIndex);

    // Every layer except "InteractionAntiSensor" and "VoiceTrigger".
    [[nodiscard]] static engine::LayerMask RayMask();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update | engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

private:
    // The first ray hit within Radius along `direction` from `origin`.
    [[nodiscard]] bool Cast(const engine::Vector3& origin, const engine::Vector3& direction,
                            engine::RaycastHit& hit) const;
    [[nodiscard]] bool HitsLocalPlayer(const engine::RaycastHit& hit) const;
    void HitDamagable(const engine::RaycastHit& hit, const engine::Transform& pivot);
    void HitSurface(const engine::RaycastHit& hit, const engine::Transform& pivot);
    void SpawnBullet(const engine::Transform& pivot, float distance);
    // The template when set; else a warning (once per field) and null.
    [[nodiscard]] const engine::Template* Required(const std::shared_ptr<engine::Template>& prefab,
                                                   std::string_view field, bool optional);
    void WarnOnce(unsigned bit, std::string_view message);
    // A debug line: deployed or retracted as of this update, at the alert level.
    void LogDeployed(const SecurityManager* security) const;

    engine::Ref<engine::Animator> _Animator;
    engine::Ref<engine::NavMeshObstacle> _Obstacle;
    bool _Visible = false;
    engine::Quaternion _CurrentRotation = engine::Quaternion::Identity();
    std::optional<engine::Quaternion> _TargetRotation;
    bool _PlaySound = true;
    engine::Quaternion initHeadRotation = engine::Quaternion::Identity();
    unsigned warned_ = 0;
};
