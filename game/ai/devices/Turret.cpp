/*
 * Runs a turret that deploys when the alert is nearly at its threshold, turns its head towards a
 * player it sees and shoots. Update sets _Visible and drives the obstacle, the animator and the
 * opening and closing sounds. LateUpdate reads _Visible, aims, and sets or clears the animator's
 * "Fire" flag. The shots themselves come through Shoot, which the firing animation asks for with a
 * rifle index and which casts its own ray. The head's angle lives in _CurrentRotation: UpdateAim
 * moves it and UpdateRotation writes it to the head.
 */
#include "game/ai/devices/Turret.h"

#include <cmath>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/navigation/NavMeshObstacle.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/devices/BulletFlight.h"
#include "game/ai/security/SecurityManager.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/character/IDamagable.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/config/GameSettings.h"

namespace {

// The strings are the keys by which authored data finds the fields, so renaming one cuts existing
// data off from its field.
const bool kRegistered = [] {
    engine::RegisterType<Turret>("Turret")
        .Base<engine::Behaviour>()
        .Field("Head", &Turret::Head)
        .Field("RaycastTarget", &Turret::RaycastTarget)
        .Field("FirePivot", &Turret::FirePivot)
        .Field("RiflePivots", &Turret::RiflePivots)
        .Field("FireSpeed", &Turret::FireSpeed)
        .Field("Radius", &Turret::Radius)
        .Field("RotationSpeed", &Turret::RotationSpeed)
        .Field("Damage", &Turret::Damage)
        .Field("BulletPrefab", &Turret::BulletPrefab)
        .Field("BloodFxPrefab", &Turret::BloodFxPrefab)
        .Field("HoleFxPrefab", &Turret::HoleFxPrefab)
        .Field("BloodFloorFxPrefab", &Turret::BloodFloorFxPrefab)
        .Field("FlashFxPrefab", &Turret::FlashFxPrefab);
    return true;
}();

// Deployed once the alert level is this close to its threshold.
constexpr float kDeployMargin = 0.01f;
// Blood on the floor lies just above it (floors stand at height 0).
constexpr float kFloorFxHeight = 0.01f;
// Directions shorter than this have no heading.
constexpr float kMinDirection = 1e-4f;

// Flags kept in warned_, one for each kind of warning. kPrefabBits is a shift count, not a flag:
// the first template field uses 1 << 5, that is 32, right after kNoFirePivot at 16.
enum WarnBit : unsigned {
    kNoAnimator = 1u << 0,
    kNoHead = 1u << 1,
    kNoSecurity = 1u << 2,
    kNoRaycastTarget = 1u << 3,
    kNoFirePivot = 1u << 4,
    kPrefabBits = 5,  // one bit per template field from here on
};

}  // namespace

engine::LayerMask Turret::RayMask() {
    engine::LayerMask mask = engine::LayerMask::Everything();
    for (std::string_view name : {"InteractionAntiSensor", "VoiceTrigger"}) {
        if (const int layer = engine::Layers::NameToLayer(name); layer >= 0) {
            mask = mask & ~engine::LayerMask::FromLayer(layer);
        }
    }
    return mask;
}

// Remembers the given bit in this turret's warned_, so methods that run every frame can call it
// without flooding the log.
void Turret::WarnOnce(unsigned bit, std::string_view message) {
    if ((warned_ & bit) != 0) {
        return;
    }
    warned_ |= bit;
    engine::Debug::LogWarningFormat("Turret '{0}': {1}", Name(), message);
}

void Turret::Awake() {
    _Animator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    _Obstacle = engine::Ref<engine::NavMeshObstacle>(GetComponent<engine::NavMeshObstacle>());
    if (engine::Transform* head = Head.Get()) {
        // Must be read before anything turns the head, since UpdateAim builds each target on this
        // rest pose. _CurrentRotation starts from the same value, so the first write does not make
        // the head jump.
        initHeadRotation = head->Rotation();
    }
    _CurrentRotation = initHeadRotation;
}

void Turret::Start() {
    if (engine::Animator* animator = _Animator.Get()) {
        // Passed on once; a later change to FireSpeed does not reach the animator from here.
        animator->SetFloat("FireSpeed", FireSpeed);
    } else {
        WarnOnce(kNoAnimator, "no animator among its children; it neither deploys nor fires");
    }
}

void Turret::Update() {
    const SecurityManager* security = SecurityManager::Instance();
    if (security == nullptr) {
        WarnOnce(kNoSecurity, "no SecurityManager in the level; it stays retracted");
    }
    // With a threshold of 1, a level of 0.995 deploys the turret (0.005 left) and 0.98 does not
    // (0.02 left). A level above the threshold gives a negative difference and deploys it too.
    _Visible =
        security != nullptr && security->AlertTreshhold - security->AlertLevel < kDeployMargin;
    if (engine::NavMeshObstacle* obstacle = _Obstacle.Get()) {
        obstacle->SetEnabled(_Visible);
    }
    if (engine::Animator* animator = _Animator.Get()) {
        animator->SetBool("Visible", _Visible);
    }
    const engine::Vector3 at = GetTransform().Position();
    // _PlaySound is true while the opening sound is still due. Flipping it with each change makes
    // either sound play once per change instead of every frame.
    if (_Visible && _PlaySound) {
        SoundManager::Play3DSound("Turret_open", at, 0);
        _PlaySound = false;
        LogDeployed(security);
    } else if (!_Visible && !_PlaySound) {
        SoundManager::Play3DSound("Turret_close", at, 0);
        _PlaySound = true;
        LogDeployed(security);
    }
}

void Turret::LogDeployed(const SecurityManager* security) const {
    const double alert = security != nullptr ? static_cast<double>(security->AlertLevel) : 0.0;
    engine::Debug::LogDebugFormat("Turret: '{0}' {1} at alert {2:F3}, {3:F2} s", Name(),
                                  _Visible ? "deploys" : "retracts", alert,
                                  static_cast<double>(engine::Time::CurrentTime()));
}

void Turret::LateUpdate() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // Without a visible target the aim is not updated, so in smoke the head stops where it is. The
    // rotation is still written, which holds the head at _CurrentRotation.
    if (player == nullptr || player->IsInSmoke || !_Visible) {
        StopFire();
        UpdateRotation();
        return;
    }
    const bool inSight = UpdateAim();
    // Comes before UpdateFire so that a FirePivot carried by the head is tested in this frame's
    // pose.
    UpdateRotation();
    if (inSight) {
        UpdateFire();
    } else {
        StopFire();
    }
}

void Turret::StartFire() {
    if (engine::Animator* animator = _Animator.Get()) {
        animator->SetBool("Fire", true);
    }
}

void Turret::StopFire() {
    if (engine::Animator* animator = _Animator.Get()) {
        animator->SetBool("Fire", false);
    }
}

void Turret::UpdateRotation() {
    if (engine::Transform* head = Head.Get()) {
        head->SetRotation(_CurrentRotation);
    } else {
        WarnOnce(kNoHead, "Head is not set; nothing turns");
    }
}

// The direction may have any length, as it is normalised here; one too short to have a heading
// counts as a miss. Writing the test as !(Radius > 0) also turns away a NaN radius.
bool Turret::Cast(const engine::Vector3& origin, const engine::Vector3& direction,
                  engine::RaycastHit& hit) const {
    if (direction.Magnitude() < kMinDirection || !(Radius > 0)) {
        return false;
    }
    return engine::Physics::Raycast(engine::Ray(origin, direction.Normalized()), hit, Radius,
                                    RayMask());
}

// Compares transforms by identity, so a hit that reports another transform, even one below the
// player's, does not count.
bool Turret::HitsLocalPlayer(const engine::RaycastHit& hit) const {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    const engine::Transform* hitTransform = hit.GetTransform();
    return player != nullptr && hitTransform != nullptr && hitTransform == &player->GetTransform();
}

bool Turret::UpdateAim() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    bool inSight = false;
    if (player != nullptr) {
        // Points from the player to the turret, which is why the cast below reverses it.
        const engine::Vector3 d = GetTransform().Position() - player->GetTransform().Position();
        const float distance = d.Magnitude();
        const engine::Transform* eye = RaycastTarget.Get();
        if (eye == nullptr) {
            WarnOnce(kNoRaycastTarget, "RaycastTarget is not set; it sees nothing");
        }
        engine::RaycastHit hit;
        // The ray starts at the eye but runs parallel to the line from the turret's position to
        // the player's. An eye 1 m above the turret's position therefore looks at a point 1 m
        // above the player's. The distance test comes first and spares the cast for players out of
        // range.
        if (eye != nullptr && distance < Radius && distance >= kMinDirection &&
            Cast(eye->Position(), d * -1.0f, hit) && HitsLocalPlayer(hit)) {
            inSight = true;
            // Inverse(turret rotation) * initHeadRotation is the head's rest pose relative to the
            // turret, and LookRotation(d) carries that pose over to the line to the player. The
            // last factor rolls the head half a turn about its own forward axis.
            _TargetRotation = engine::Quaternion::LookRotation(d) *
                              engine::Quaternion::Inverse(GetTransform().Rotation()) *
                              initHeadRotation *
                              engine::Quaternion::AngleAxis(180.0f, engine::Vector3::Forward());
        }
    }
    // Empty until the player is first seen, and kept afterwards, so the head finishes its turn
    // towards the last sighting when the player slips out of view. With a RotationSpeed of 90 and
    // a 0.02 s frame it turns by at most 1.8 degrees.
    if (_TargetRotation) {
        _CurrentRotation = engine::Quaternion::RotateTowards(
            _CurrentRotation, *_TargetRotation, RotationSpeed * engine::Time::DeltaTime());
    }
    return inSight;
}

// Seeing the player is not enough: the head may still be turning, so firing waits until a ray
// along the barrel meets the player too.
void Turret::UpdateFire() {
    const engine::Transform* barrel = FirePivot.Get();
    if (barrel == nullptr) {
        WarnOnce(kNoFirePivot, "FirePivot is not set; it never fires");
        StopFire();
        return;
    }
    engine::RaycastHit hit;
    if (Cast(barrel->Position(), barrel->Forward(), hit) && HitsLocalPlayer(hit)) {
        StartFire();
    } else {
        StopFire();
    }
}

// Returns the template, or null after a single warning for that field. `optional` changes only the
// wording of the warning, not the result.
const engine::Template* Turret::Required(const std::shared_ptr<engine::Template>& prefab,
                                         std::string_view field, bool optional) {
    if (prefab) {
        return prefab.get();
    }
    const std::string name(field);
    // Each field's place in the list picks its bit: "BulletPrefab" gets 32 and "HoleFxPrefab", two
    // places on, 128. A name outside the list would end up with 1024.
    unsigned bit = 1u << kPrefabBits;
    for (std::string_view known :
         {"BulletPrefab", "BloodFxPrefab", "HoleFxPrefab", "BloodFloorFxPrefab", "FlashFxPrefab"}) {
        if (known == field) {
            break;
        }
        bit <<= 1;
    }
    WarnOnce(bit, optional ? "Установите " + name + " в оружии"
                           : name + " is not set; " +
                                 (name == "BulletPrefab" ? "the shot is skipped"
                                                         : "the effect is skipped"));
    return nullptr;
}

void Turret::Shoot(int rifleIndex) {
    // The negative test comes first, because a negative index cast to size_t would turn into a
    // huge number.
    if (rifleIndex < 0 || static_cast<std::size_t>(rifleIndex) >= RiflePivots.size() ||
        RiflePivots[static_cast<std::size_t>(rifleIndex)].Get() == nullptr) {
        engine::Debug::LogWarningFormat(
            "Turret '{0}': the firing animation asks for rifle {1}, but RiflePivots has {2} "
            "set entries; no shot",
            Name(), rifleIndex, RiflePivots.size());
        return;
    }
    // Checked before the ray, so a turret without a bullet template deals no damage either;
    // SpawnBullet relies on this when it dereferences BulletPrefab.
    if (Required(BulletPrefab, "BulletPrefab", false) == nullptr) {
        return;
    }
    const engine::Transform& pivot = *RiflePivots[static_cast<std::size_t>(rifleIndex)].Get();
    engine::RaycastHit hit;
    // The shot strikes whatever stands first in front of this rifle, which need not be the player
    // who set off the firing.
    const bool struck = Cast(pivot.Position(), pivot.Forward(), hit);
    if (struck && hit.GetGameObject() != nullptr &&
        hit.GetGameObject()->GetComponent<Ostrel::IDamagable>() != nullptr) {
        HitDamagable(hit, pivot);
    } else if (struck) {
        HitSurface(hit, pivot);
    }
    // A hit at 7.5 m gives the bullet 7.5 m to fly; a miss, or a hit reported at distance 0, gives
    // it the full Radius.
    SpawnBullet(pivot, struck && hit.distance > 0 ? hit.distance : Radius);
    if (const engine::Template* flash = Required(FlashFxPrefab, "FlashFxPrefab", true)) {
        engine::Instantiate(*flash, pivot.Position(), pivot.Rotation());
    }
    SoundManager::Play3DSound("Turret_shot", GetTransform().Position(), 0, 1);
}

// Expects a hit whose object carries an IDamagable, as Shoot has checked; neither is tested again
// here.
void Turret::HitDamagable(const engine::RaycastHit& hit, const engine::Transform& pivot) {
    engine::GameObject& target = *hit.GetGameObject();
    // Taken before OnDamage, so the sound at the end plays where the target stood when it was
    // struck.
    const engine::Vector3 targetPosition = target.GetTransform().Position();
    target.GetComponent<Ostrel::IDamagable>()->OnDamage(&GetGameObject(), Damage);
    if (const auto* character = target.GetComponent<Ostrel::CharacterController>()) {
        engine::Debug::LogDebugFormat("Turret: '{0}' hits '{1}': health {2}, armour {3}", Name(),
                                      target.Name(), character->Health, character->Armor);
    } else {
        engine::Debug::LogDebugFormat("Turret: '{0}' hits '{1}'", Name(), target.Name());
    }
    // The setting governs the two blood effects only; damage and sound do not depend on it.
    if (GameSettings::Settings().Blood.Value()) {
        const engine::Vector3 along = hit.point - pivot.Position();
        // A hit right at the muzzle leaves no usable direction, so the rifle's own rotation stands
        // in.
        const engine::Quaternion facing = along.Magnitude() >= kMinDirection
                                              ? engine::Quaternion::LookRotation(along)
                                              : pivot.Rotation();
        if (const engine::Template* blood = Required(BloodFxPrefab, "BloodFxPrefab", false)) {
            engine::Instantiate(*blood, hit.point, facing);
        }
        if (const engine::Template* floor =
                Required(BloodFloorFxPrefab, "BloodFloorFxPrefab", true)) {
            engine::Instantiate(*floor, engine::Vector3(hit.point.x, kFloorFxHeight, hit.point.z),
                                facing);
        }
    }
    SoundManager::Play3DSound("Bullet_hitbody", targetPosition, 0);
}

void Turret::HitSurface(const engine::RaycastHit& hit, const engine::Transform& pivot) {
    if (const engine::Template* hole = Required(HoleFxPrefab, "HoleFxPrefab", true)) {
        engine::Instantiate(*hole, hit.point, engine::Quaternion::Inverse(pivot.Rotation()));
    }
}

// Needs BulletPrefab to be set. By now Shoot has already dealt with the hit; `distance` tells the
// bullet how far to fly.
void Turret::SpawnBullet(const engine::Transform& pivot, float distance) {
    engine::GameObject& bullet =
        engine::Instantiate(*BulletPrefab, pivot.Position(), pivot.Rotation());
    if (!Ostrel::AI::SetBulletDistance(bullet, distance)) {
        engine::Debug::LogWarningFormat(
            "Turret '{0}': BulletPrefab '{1}' carries no SimpleBullet; the bullet does not fly",
            Name(), bullet.Name());
    }
}
