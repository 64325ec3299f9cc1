#pragma once

#include <optional>
#include <typeindex>

#include "engine/core/GameObject.h"
#include "game/ai/commands/Commander.h"
#include "game/ai/security/AlertConfig.h"
#include "game/framework/core/AIAgent.h"
#include "game/framework/core/Seam.h"
#include "game/framework/core/SingletonBehaviour.h"
#include "game/framework/save/ISaved.h"

class AIGuardController;
class ThrowProjectile;

// The level-wide alert. Security events push the pending level
// (PreAlertLevel, 0..1) up; it drains by Outflow per scaled second (times
// OutflowOfTheHideMultiplier while the local player sits in a hiding place;
// a frame without a local player counts as not hidden). The shown level
// (AlertLevel) climbs towards the pending one at AlertDamping per second and
// falls to it at once. Crossing AlertTreshhold upwards raises the hub's
// OnAlertLevelTriggered, downwards OnAlertLevelSwitchedOff, once per
// crossing; a level exactly at the threshold does neither.
//
// Sources of the hub's events are told apart by their exact run-time type:
// a guard is exactly AIGuardController, a camera exactly the type given to
// SetCameraType; anything else (tripwires, drones, subclasses) is ignored
// by the handlers that need a guard or a camera. One per level scene; main
// thread only. It takes part in checkpoints with no saved member: a restore
// starts the alert from 0.
//
// Authored type "SecurityManager"; fields "AlertTreshhold", "AlertDamping",
// "EnableOutflow", "Outflow", "OutflowOfTheHideMultiplier", "DebugEvents",
// "MaxAttackingGuards" and the 25 AlertConfig entries by their names
// (records of one field, "Alert").
class SecurityManager final : public SingletonBehaviour<SecurityManager>,
                              public Ostrel::GameSave::ISaved {
public:
    float AlertLevel = 0.0f;
    float PreAlertLevel = 0.0f;
    float AlertTreshhold = 0.7f;
    float AlertDamping = 3.0f;
    bool EnableOutflow = true;
    float Outflow = 0.1f;
    float OutflowOfTheHideMultiplier = 3.0f;
    bool DebugEvents = false;
    int MaxAttackingGuards = 5;
    Commander commander;

    AlertConfig SonicSensorUp, SonicSensorTriggered;
    AlertConfig VisionSensorNPCBlueZoneDetect, VisionSensorCameraBlueZoneDetect;
    AlertConfig VisionSensorNPCRedZoneDetect, VisionSensorCameraRedZoneDetect;
    AlertConfig VisionSensorNPCBlueZoneCorpseDetect, VisionSensorCameraBlueZoneCorpseDetect;
    AlertConfig VisionSensorNPCRedZoneCorpseDetect, VisionSensorCameraRedZoneCorpseDetect;
    AlertConfig TactileSensorTriggered, LaserSensorTriggered, GuardDetectBaitAlert;
    // Configuration without effect, kept so that level data round-trips.
    AlertConfig BootleNoiseDetect, LaserNightAlert, CameraNightAlert, DeadOrStunNightAlert;
    AlertConfig GuardAttackAlert, CameraDetectCorpseAlert, GuardDetectCorpseAlert;
    AlertConfig DetectBloodSpotAlert, UnstunAlert, CheckPointAlert, GuardMurderDetect;
    AlertConfig BootleDetect;

    // AlertLevel above AlertTreshhold as of the last update.
    [[nodiscard]] bool IsRedAlert() const { return isRedAlert_; }

    // The level's manager's red alert; false without one.
    [[nodiscard]] static bool InRedAlert();
    // PreAlertLevel = min(1, PreAlertLevel + level x time); nothing without a manager.
    static void SetAlertLevelUp(float level, float time);
    // PreAlertLevel = 0; the shown level follows at the next update.
    static void ResetAlertLevel();
    // True exactly when the shown level is 0 (and without a manager).
    [[nodiscard]] static bool SavingIsAllowed();
    // The guard's state is Attack or EnemyFind.
    [[nodiscard]] static bool IsGuardInAttackMode(const AIGuardController* guard);
    // A camera found `body`: the nearest guard on foot checks it at once.
    static void OnDetectCorpse(engine::GameObject* body);
    // A guard touched a noise bait.
    static void OnGuardDetectBait();
    static void OnGuardDetectCorpse() {}
    static void OnGuardUnstunned(AIGuardController*) {}

    // The landing-effect object of a thrown projectile (its Eff); filled by
    // the throwables. Unfilled or none: a thrown bottle sends no guard.
    static constinit inline Seam<engine::GameObject*(ThrowProjectile*)> LandingEffectOf{
        "SecurityManager::LandingEffectOf", "a thrown bottle sends no guard to check"};

    // The exact type of the surveillance cameras' controller; none: no
    // source counts as a camera.
    static void SetCameraType(std::optional<std::type_index> type) { CameraType() = type; }
    // The kind SetCameraType declared last; none while no camera kind is declared.
    [[nodiscard]] static std::optional<std::type_index> CameraKind() { return CameraType(); }

    // One frame of the update, `dt` in scaled seconds.
    void Step(float dt);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnLoad() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

    // ---- the hub's handlers ----
    void HandleSonicSensorUp(AIAgent* source, engine::GameObject* noise, float level);
    void HandleSonicSensorTriggered(AIAgent* source, engine::GameObject* noise, float level);
    void HandleBlueZoneDetect(AIAgent* source, engine::GameObject* player, float dt);
    void HandleRedZoneDetect(AIAgent* source, engine::GameObject* player, float dt);
    void HandleBlueZoneCorpseDetect(AIAgent* source, engine::GameObject* body, float dt);
    void HandleRedZoneCorpseDetect(AIAgent* source, engine::GameObject* body, float dt);
    void HandleRedZoneFirstCorpseDetect(AIAgent* source, engine::GameObject* body);
    void HandleLaserSensorTriggered(AIAgent* source, engine::GameObject* crossing);
    void HandleTactileSensorTriggered(AIAgent* source, engine::GameObject* toucher);
    void HandleGuardStateDead(AIAgent* source, engine::GameObject* attacker);
    void HandleGuardStateEnemyFind(AIAgent* source, engine::GameObject* target);
    void HandleCameraFirstDetectPlayer(engine::GameObject* camera, engine::GameObject* player);
    void HandleGuardStateCheckPoint(AIAgent* source, engine::GameObject* target);
    void HandleGuardMurderDetect(AIAgent* source, engine::GameObject* target);
    void HandleBootleDamage(AIAgent* source, ThrowProjectile* projectile);

private:
    enum class SourceKind { Guard, Camera, Other };
    [[nodiscard]] static SourceKind KindOf(const AIAgent* source);
    [[nodiscard]] static engine::GameObject* ObjectOf(AIAgent* source);
    [[nodiscard]] static std::optional<std::type_index>& CameraType();
    void Log(const char* text, AIAgent* source) const;
    void Subscribe(bool add);

    bool isRedAlert_ = false;
    bool subscribed_ = false;
};
