/*
 * Turns one ray cast per frame into reports of a player crossing the laser. Sense keeps
 * FirstDetectedPlayer and Detected up to date and calls Report on the change from no player to
 * player. Report raises the event, writes the log line and plays the sounds.
 */
#include "game/ai/devices/LaserSensor.h"

#include <cstdio>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "game/ai/devices/LaserRay.h"
#include "game/ai/security/SecurityManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/AIAgent.h"
#include "game/framework/core/GlobalEvents.h"

namespace Ostrel::AI::Sensor {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LaserSensor>("Ostrel.AI.Sensor.LaserSensor").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

void LaserSensor::SetAIOwner(engine::Component* owner) {
    aiOwner_ = engine::Ref<engine::Component>(owner);
}

// Null when the owner is unset, already destroyed or not an AIAgent; the event is then raised with
// a null agent.
AIAgent* LaserSensor::AIOwner() const {
    return dynamic_cast<AIAgent*>(aiOwner_.Get());
}

void LaserSensor::Forget() {
    FirstDetectedPlayer.Reset();
    Detected = false;
}

void LaserSensor::Sense() {
    engine::RaycastHit hit;
    if (!LaserRay::Cast(GetTransform(), hit)) {
        // Clearing the flag makes the next player hit count as a new crossing.
        Detected = false;
        return;
    }
    engine::GameObject* object = hit.GetGameObject();
    // A substring test: a tag such as "PlayerBody" would count as well.
    const bool player = object != nullptr && object->Tag().find("Player") != std::string::npos;
    FirstDetectedPlayer = engine::Ref<engine::GameObject>(player ? object : nullptr);
    if (player && !Detected) {
        Report(*object);
    }
    // Set after the test above, which needs the previous frame's value; set earlier, no crossing
    // would be reported.
    Detected = player;
}

void LaserSensor::Report(engine::GameObject& player) {
    engine::GameObject* owner = Owner.Get();
    if (Events::GlobalEvents* hub = Events::GlobalEvents::Instance()) {
        hub->OnLaserSensorTriggered.Invoke(AIOwner(), &player);
    }
    // The run's account: the crossing and the pending alert it left.
    const SecurityManager* security = SecurityManager::Instance();
    // Stays "none" in the log when the level has no SecurityManager.
    char alert[32] = "none";
    if (security != nullptr) {
        std::snprintf(alert, sizeof alert, "%.2f", static_cast<double>(security->PreAlertLevel));
    }
    engine::Debug::LogDebug("Laser: '" +
                            (owner != nullptr ? owner->Name() : GetGameObject().Name()) +
                            "' crossed by '" + player.Name() + "'; pending alert " + alert);
    SoundManager::Play3DSound("Laser_detect", GetTransform().Position(), 0, 1.0f);
    SoundManager::PlayPhrase(owner != nullptr ? *owner : GetGameObject(), "GuardVoice",
                             "laser_check", false);
}

}  // namespace Ostrel::AI::Sensor
