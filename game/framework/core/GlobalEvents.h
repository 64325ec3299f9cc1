#pragma once

#include "engine/core/GameObject.h"
#include "game/framework/core/AIAgent.h"
#include "game/framework/core/SharedEvent.h"
#include "game/framework/core/SingletonBehaviour.h"

// A thrown object's landing effect (the weapons' throwables).
class ThrowProjectile;

namespace Ostrel::Events {

// The level's hub of typed events between the AI's raisers and its
// listeners, placed once in each level scene and reached through
// Instance(). Its events, and every subscription to them, go with the level
// scene.
//
// Arguments are valid for the duration of the call only: an AIAgent source
// (null where the raiser has none), scene objects (null allowed), and a
// strength or level. Listeners that keep an object keep a Ref to it.
class GlobalEvents final : public SingletonBehaviour<GlobalEvents> {
public:
    using Agent = AIAgent*;
    using SceneObject = engine::GameObject*;

    // A guard's hearing rose / reached its trigger (the noise source, its level).
    SharedEvent<Agent, SceneObject, float> OnSonicSensorUp;
    SharedEvent<Agent, SceneObject, float> OnSonicSensorTriggered;
    // The player seen but not yet detected / detected.
    SharedEvent<Agent, SceneObject, float> OnVisionSensorBlueZoneDetect;
    SharedEvent<Agent, SceneObject, float> OnVisionSensorRedZoneDetect;
    // A body seen but not yet recognised / recognised.
    SharedEvent<Agent, SceneObject, float> OnVisionSensorBlueZoneCorpseDetect;
    SharedEvent<Agent, SceneObject, float> OnVisionSensorRedZoneCorpseDetect;
    SharedEvent<Agent, SceneObject> OnVisionSensorBlueZoneKillDetect;
    SharedEvent<Agent, SceneObject> OnVisionSensorRedZoneKillDetect;
    // A body discovered for the first time.
    SharedEvent<Agent, SceneObject> OnVisionSensorRedZoneFirstCorpseDetect;
    // A guard was touched.
    SharedEvent<Agent, SceneObject> OnTactileSensorTriggered;
    // A laser tripwire was crossed.
    SharedEvent<Agent, SceneObject> OnLaserSensorTriggered;
    // A camera detects a player it has not yet reported (the camera's object, the player).
    SharedEvent<SceneObject, SceneObject> OnCameraFirstDetectPlayer;
    SharedEvent<Agent> OnGuardStatePatrol;
    SharedEvent<Agent> OnGuardStateSearch;
    // A guard follows a blood trail.
    SharedEvent<Agent> OnGuardStateBloodPath;
    // A guard goes to check a point.
    SharedEvent<Agent, SceneObject> OnGuardStateCheckPoint;
    // A guard lost the player and searches (the target).
    SharedEvent<Agent, SceneObject> OnGuardStateEnemyFind;
    SharedEvent<Agent> OnGuardStateRetreat;
    // A guard died or was stunned (the killer).
    SharedEvent<Agent, SceneObject> OnGuardStateDead;
    // A guard saw a murder.
    SharedEvent<Agent, SceneObject> OnGuardMurderDetect;
    // A thrown bottle hit (no agent; the projectile).
    SharedEvent<Agent, ThrowProjectile*> OnBootleDamage;
    // A guard came to after a stun.
    SharedEvent<Agent> OnGuardUnstanned;
    // The alert level passed the alert threshold / fell back below it (the level).
    SharedEvent<float> OnAlertLevelTriggered;
    SharedEvent<float> OnAlertLevelSwitchedOff;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};

}  // namespace Ostrel::Events
