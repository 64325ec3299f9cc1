/*
 * Keeps the level's alert as two numbers, a pending level that events raise and a shown level that
 * follows it. The static calls find the manager through Instance and change PreAlertLevel; Step
 * then drains it, moves AlertLevel, reports threshold crossings to the hub and runs the Commander.
 * Start connects the hub's handlers and OnDestroy removes them. The static queries also answer
 * when no manager exists.
 */
#include "game/ai/security/SecurityManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/sensors/VisionSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/core/GlobalEvents.h"

using Ostrel::Events::GlobalEvents;

namespace {

// Runs during static initialisation. The strings are the field names of the authored data, so
// their spelling has to stay even if a member is renamed.
const bool kRegistered = [] {
    engine::RegisterType<AlertConfig>("AlertConfig").Field("Alert", &AlertConfig::Alert);
    engine::RegisterType<SecurityManager>("SecurityManager")
        .Field("AlertTreshhold", &SecurityManager::AlertTreshhold)
        .Field("AlertDamping", &SecurityManager::AlertDamping)
        .Field("EnableOutflow", &SecurityManager::EnableOutflow)
        .Field("Outflow", &SecurityManager::Outflow)
        .Field("OutflowOfTheHideMultiplier", &SecurityManager::OutflowOfTheHideMultiplier)
        .Field("DebugEvents", &SecurityManager::DebugEvents)
        .Field("MaxAttackingGuards", &SecurityManager::MaxAttackingGuards)
        .Field("SonicSensorUp", &SecurityManager::SonicSensorUp)
        .Field("SonicSensorTriggered", &SecurityManager::SonicSensorTriggered)
        .Field("VisionSensorNPCBlueZoneDetect", &SecurityManager::VisionSensorNPCBlueZoneDetect)
        .Field("VisionSensorCameraBlueZoneDetect",
               &SecurityManager::VisionSensorCameraBlueZoneDetect)
        .Field("VisionSensorNPCRedZoneDetect", &SecurityManager::VisionSensorNPCRedZoneDetect)
        .Field("VisionSensorCameraRedZoneDetect", &SecurityManager::VisionSensorCameraRedZoneDetect)
        .Field("VisionSensorNPCBlueZoneCorpseDetect",
               &SecurityManager::VisionSensorNPCBlueZoneCorpseDetect)
        .Field("VisionSensorCameraBlueZoneCorpseDetect",
               &SecurityManager::VisionSensorCameraBlueZoneCorpseDetect)
        .Field("VisionSensorNPCRedZoneCorpseDetect",
               &SecurityManager::VisionSensorNPCRedZoneCorpseDetect)
        .Field("VisionSensorCameraRedZoneCorpseDetect",
               &SecurityManager::VisionSensorCameraRedZoneCorpseDetect)
        .Field("TactileSensorTriggered", &SecurityManager::TactileSensorTriggered)
        .Field("LaserSensorTriggered", &SecurityManager::LaserSensorTriggered)
        .Field("GuardDetectBaitAlert", &SecurityManager::GuardDetectBaitAlert)
        .Field("BootleNoiseDetect", &SecurityManager::BootleNoiseDetect)
        .Field("LaserNightAlert", &SecurityManager::LaserNightAlert)
        .Field("CameraNightAlert", &SecurityManager::CameraNightAlert)
        .Field("DeadOrStunNightAlert", &SecurityManager::DeadOrStunNightAlert)
        .Field("GuardAttackAlert", &SecurityManager::GuardAttackAlert)
        .Field("CameraDetectCorpseAlert", &SecurityManager::CameraDetectCorpseAlert)
        .Field("GuardDetectCorpseAlert", &SecurityManager::GuardDetectCorpseAlert)
        .Field("DetectBloodSpotAlert", &SecurityManager::DetectBloodSpotAlert)
        .Field("UnstunAlert", &SecurityManager::UnstunAlert)
        .Field("CheckPointAlert", &SecurityManager::CheckPointAlert)
        .Field("GuardMurderDetect", &SecurityManager::GuardMurderDetect)
        .Field("BootleDetect", &SecurityManager::BootleDetect);
    return true;
}();

// The vision sensor asks for the red alert through this seam. InRedAlert answers false without a
// manager, so it can be filled before a level exists.
const bool kSeamsFilled = [] {
    Ostrel::AI::Sensor::VisionSensor::IsRedAlert.Fill(&SecurityManager::InRedAlert);
    return true;
}();

// A debug line for the run's account.
void TraceRedAlert(const char* what, float level) {
    char line[96];
    std::snprintf(line, sizeof line, "Security: red alert %s at level %.3f, %.2f s", what,
                  static_cast<double>(level), static_cast<double>(engine::Time::CurrentTime()));
    engine::Debug::LogDebug(line);
}

}  // namespace

// A function-local static is built on first use, so a static initialiser in another source file
// can declare the camera type at any point of start-up. The value belongs to the program, not to
// one manager.
std::optional<std::type_index>& SecurityManager::CameraType() {
    static std::optional<std::type_index> type;
    return type;
}

// Reads the flag stored by the last Step, so a raise of PreAlertLevel shows here only after a
// later Step.
bool SecurityManager::InRedAlert() {
    const SecurityManager* manager = Instance();
    return manager != nullptr && manager->IsRedAlert();
}

// Sensors that report every frame pass dt as time, so level is a rate: 0.5 over 0.02 s adds 0.01.
// Single events pass 1 and add the whole level. Only the top is capped here (0.95 plus 0.2 gives
// 1); Step handles values below 0.
void SecurityManager::SetAlertLevelUp(float level, float time) {
    if (SecurityManager* manager = Instance()) {
        manager->PreAlertLevel = std::min(1.0f, manager->PreAlertLevel + level * time);
    }
}

void SecurityManager::ResetAlertLevel() {
    if (SecurityManager* manager = Instance()) {
        manager->PreAlertLevel = 0.0f;
    }
}

bool SecurityManager::SavingIsAllowed() {
    const SecurityManager* manager = Instance();
    // The exact comparison works because Step assigns the clamped pending level when falling, so
    // AlertLevel reaches exactly 0 instead of creeping towards it.
    return manager == nullptr || manager->AlertLevel == 0.0f;
}

bool SecurityManager::IsGuardInAttackMode(const AIGuardController* guard) {
    if (guard == nullptr) {
        return false;
    }
    const GuardStates state = guard->State();
    return state == GuardStates::Attack || state == GuardStates::EnemyFind;
}

void SecurityManager::OnDetectCorpse(engine::GameObject* body) {
    if (body == nullptr) {
        return;
    }
    AIGuardController* guard = AIGuardController::GetNear(body->GetTransform().Position(), true);
    if (guard != nullptr) {
        guard->SetSocketCheckTargetCommand(engine::Ref<engine::GameObject>(body));
    }
}

void SecurityManager::OnGuardDetectBait() {
    engine::Debug::Log("security manager GuardDetectCorpseAlert");
    if (const SecurityManager* manager = Instance()) {
        SetAlertLevelUp(manager->GuardDetectBaitAlert.Alert, 1.0f);
    }
}

// The order matters: drain and clamp the pending level, move the shown level, compare it with the
// previous red alert flag, and only then store the new flag.
void SecurityManager::Step(float dt) {
    float pending = PreAlertLevel;
    if (EnableOutflow) {
        const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
        const bool hidden = player != nullptr && player->Hidden;
        // With the default values, a 0.02 s frame drains 0.002, or 0.006 while the player is
        // hidden.
        pending -= Outflow * dt * (hidden ? OutflowOfTheHideMultiplier : 1.0f);
        PreAlertLevel = pending;
    }
    // Stands outside the outflow branch, so a pending level below 0 is also lifted when
    // EnableOutflow is off.
    if (pending < 0.0f) {
        pending = 0.0f;
        PreAlertLevel = pending;
    }
    if (pending > AlertLevel) {
        // Example: pending 0.8, shown 0.2, dt 0.02 and damping 3 give fraction 0.06 and a new
        // level of 0.236. Without the clamp, a 0.5 s frame would give 1.5 and overshoot the
        // pending level.
        const float fraction = std::clamp(dt * AlertDamping, 0.0f, 1.0f);
        AlertLevel += (pending - AlertLevel) * fraction;
    } else {
        AlertLevel = pending;
    }
    GlobalEvents* hub = GlobalEvents::Instance();
    // isRedAlert_ still holds the previous Step's result here, which limits the event to the
    // crossing. A listener that calls InRedAlert from either event therefore still gets the old
    // answer.
    if (AlertLevel > AlertTreshhold && !isRedAlert_) {
        TraceRedAlert("on", AlertLevel);
        if (hub != nullptr) {
            hub->OnAlertLevelTriggered.Invoke(AlertLevel);
        }
    }
    if (AlertLevel < AlertTreshhold && isRedAlert_) {
        TraceRedAlert("off", AlertLevel);
        if (hub != nullptr) {
            hub->OnAlertLevelSwitchedOff.Invoke(AlertLevel);
        }
    }
    isRedAlert_ = AlertLevel > AlertTreshhold;
    // Runs after the flag is stored, so InRedAlert already gives this frame's answer during the
    // call.
    Commander::Update();
}

void SecurityManager::Awake() {
    SingletonBehaviour<SecurityManager>::Awake();
    AlertLevel = 0.0f;
    PreAlertLevel = 0.0f;
    commander = Commander();
}

void SecurityManager::Start() {
    // The hub is looked up once, here; one that appears later is not picked up.
    Subscribe(true);
}

void SecurityManager::Update() {
    // At time scale 0 nothing drains, no crossing is reported and the Commander stands still,
    // though SetAlertLevelUp can still raise the pending level.
    if (engine::Time::TimeScale() == 0.0f) {
        return;
    }
    Step(engine::Time::DeltaTime());
}

void SecurityManager::OnDisable() {
    // Clears only the shown level, which makes SavingIsAllowed true. PreAlertLevel and the red
    // alert flag keep their values until the next Step.
    AlertLevel = 0.0f;
}

void SecurityManager::OnDestroy() {
    // The hub's events hold this object's address, so the handlers have to go before the object
    // does.
    Subscribe(false);
    SingletonBehaviour<SecurityManager>::OnDestroy();
}
