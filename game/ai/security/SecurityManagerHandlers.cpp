// The security manager's handlers of the events hub.

#include <cstdio>
#include <string>
#include <typeinfo>

#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/VoiceCueLink.h"
#include "game/characters/camera/PlayerGhostManager.h"
#include "game/framework/app/MissionsLink.h"
#include "game/framework/core/GlobalEvents.h"
#include "game/framework/localization/LocalizationPool.h"
#include "game/world/visibility/VisibleObject.h"

using Ostrel::Events::GlobalEvents;

namespace {

// A case-sensitive substring match: a tag that merely contains "Player" counts too, and a null
// object does not.
bool TagHasPlayer(const engine::GameObject* object) {
    return object != nullptr && object->Tag().find("Player") != std::string::npos;
}

// Accepts null so that the trace can be written for a source or noise without an object.
std::string NameOf(const engine::GameObject* object) {
    return object != nullptr ? "'" + object->Name() + "'" : std::string("nothing");
}

// A debug line for the run's account: who heard what, how far it went and
// where the pending level stands now.
void TraceHearing(const engine::GameObject* guard, const engine::GameObject* noise, bool triggered,
                  float level, float pending) {
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "level %.3f; pending alert %.3f at %.2f s",
                  static_cast<double>(level), static_cast<double>(pending),
                  static_cast<double>(engine::Time::CurrentTime()));
    engine::Debug::LogDebug("Security: " + NameOf(guard) + " heard " + NameOf(noise) +
                            (triggered ? " over its threshold, " : " below its threshold, ") +
                            numbers);
}

}  // namespace

// Compares exact dynamic types, so a class derived from AIGuardController ends as Other. The null
// test has to come first, because typeid on a dereferenced null pointer throws std::bad_typeid.
SecurityManager::SourceKind SecurityManager::KindOf(const AIAgent* source) {
    if (source == nullptr) {
        return SourceKind::Other;
    }
    const std::type_index type(typeid(*source));
    if (type == std::type_index(typeid(AIGuardController))) {
        return SourceKind::Guard;
    }
    // The has_value test guards the dereference; until a camera type is declared, cameras count as
    // Other.
    if (CameraType().has_value() && type == *CameraType()) {
        return SourceKind::Camera;
    }
    return SourceKind::Other;
}

// A sideways cast from the agent interface to the component base. It gives null for a null source
// and for an agent that is no component, so callers have to expect null.
engine::GameObject* SecurityManager::ObjectOf(AIAgent* source) {
    // Every agent is a scene component; the cast reaches its object only.
    auto* component = dynamic_cast<engine::Component*>(source);
    return component != nullptr ? &component->GetGameObject() : nullptr;
}

void SecurityManager::Log(const char* text, AIAgent* source) const {
    // Checked before any string is built, so the handlers can call this on every event at little
    // cost.
    if (!DebugEvents) {
        return;
    }
    const engine::GameObject* object = ObjectOf(source);
    engine::Debug::Log(std::string(text) + (object != nullptr ? object->Name() : "none"));
}

void SecurityManager::HandleSonicSensorUp(AIAgent* source, engine::GameObject* noise, float level) {
    if (KindOf(source) == SourceKind::Guard) {
        // The heard level scales the configured weight: Alert 0.2 at level 0.5 adds 0.1. Time is 1
        // because the amount belongs to the event, not to a span of time.
        SetAlertLevelUp(SonicSensorUp.Alert * level, 1.0f);
        // Comes after the raise, so the traced pending level already includes this noise.
        TraceHearing(ObjectOf(source), noise, false, level, PreAlertLevel);
        Log("OnSonicSensorUp=", source);
    }
}

void SecurityManager::HandleSonicSensorTriggered(AIAgent* source, engine::GameObject* noise,
                                                 float level) {
    if (KindOf(source) == SourceKind::Guard) {
        // Same sum as for a noise below the threshold, but with its own weight, so the two cases
        // are tuned apart.
        SetAlertLevelUp(SonicSensorTriggered.Alert * level, 1.0f);
        TraceHearing(ObjectOf(source), noise, true, level, PreAlertLevel);
        Log("OnSonicSensorTriggered = ", source);
    }
}

// The weight is a rate per second, since dt is passed on as time: 0.5 over a 0.02 s frame adds
// 0.01. Sources that are neither guard nor camera leave before both the raise and the log.
void SecurityManager::HandleBlueZoneDetect(AIAgent* source, engine::GameObject*, float dt) {
    const SourceKind kind = KindOf(source);
    if (kind == SourceKind::Other) {
        return;
    }
    SetAlertLevelUp(kind == SourceKind::Guard ? VisionSensorNPCBlueZoneDetect.Alert
                                              : VisionSensorCameraBlueZoneDetect.Alert,
                    dt);
    Log("OnVisionSensorBlueZone = ", source);
}

void SecurityManager::HandleRedZoneDetect(AIAgent* source, engine::GameObject*, float dt) {
    const SourceKind kind = KindOf(source);
    if (kind == SourceKind::Other) {
        return;
    }
    SetAlertLevelUp(kind == SourceKind::Guard ? VisionSensorNPCRedZoneDetect.Alert
                                              : VisionSensorCameraRedZoneDetect.Alert,
                    dt);
    // Cameras raise the alert but give no voice cue. The cue is requested on each event from a
    // guard; nothing here limits repeats.
    if (kind == SourceKind::Guard) {
        VoiceCueLink::OnGuardDetectPlayer.Call(source);
    }
    Log("OnVisionSensorRedZone = ", source);
}

// Only raises the alert, at the corpse weights; unlike the red zone handler it sends no guard.
void SecurityManager::HandleBlueZoneCorpseDetect(AIAgent* source, engine::GameObject*, float dt) {
    const SourceKind kind = KindOf(source);
    if (kind == SourceKind::Other) {
        return;
    }
    SetAlertLevelUp(kind == SourceKind::Guard ? VisionSensorNPCBlueZoneCorpseDetect.Alert
                                              : VisionSensorCameraBlueZoneCorpseDetect.Alert,
                    dt);
    Log("OnVisionSensorBlueZoneCorpseDetect = ", source);
}

void SecurityManager::HandleRedZoneCorpseDetect(AIAgent* source, engine::GameObject*, float dt) {
    const SourceKind kind = KindOf(source);
    if (kind == SourceKind::Guard) {
        SetAlertLevelUp(VisionSensorNPCRedZoneCorpseDetect.Alert, dt);
    } else if (kind == SourceKind::Camera) {
        SetAlertLevelUp(VisionSensorCameraRedZoneCorpseDetect.Alert, dt);
        // A camera cannot walk over, so a guard is called, with the camera's own object as the
        // target. isRedAlert_ comes from the last Step, so the raise just above does not count
        // yet.
        Commander::NearGuardCheckCommand(ObjectOf(source), isRedAlert_);
    } else {
        return;
    }
    Log("OnVisionSensorRedZoneCorpseDetect = ", source);
}

// Works for any source, since only the body matters, and leaves the alert level alone.
void SecurityManager::HandleRedZoneFirstCorpseDetect(AIAgent*, engine::GameObject* body) {
    if (body == nullptr) {
        return;
    }
    // The component may sit on a parent, so the body can be given as a child object of the
    // character.
    const auto* visible = body->GetComponentInParent<VisibleObject>();
    if (visible == nullptr) {
        engine::Debug::LogWarning("security manager: the body '" + body->Name() +
                                  "' has no VisibleObject; no notification");
        return;
    }
    // The player is notified only while the body does not count as visible. A missing translation
    // gives an empty text and the notification is still sent.
    if (!visible->Visible()) {
        MissionsLink::AddNotification.Call(MissionsLink::NotificationType::Alert,
                                           LocalizationPool::BodyFound.GetValue().value_or(""),
                                           3.0f);
    }
}

// There is no check of the source's kind, so a tripwire counts although KindOf would call it
// Other. The whole weight is added per event.
void SecurityManager::HandleLaserSensorTriggered(AIAgent* source, engine::GameObject*) {
    SetAlertLevelUp(LaserSensorTriggered.Alert, 1.0f);
    // May be null when the source is no component; the guard command and the ghost then both
    // receive null.
    engine::GameObject* object = ObjectOf(source);
    Commander::NearGuardCheckCommand(object, isRedAlert_);
    PlayerGhostManager::ShowGhost(object);
    Log("OnLaserSensorTriggered = ", source);
}

// Raises the alert for any source, without calling a guard or showing a ghost.
void SecurityManager::HandleTactileSensorTriggered(AIAgent* source, engine::GameObject*) {
    SetAlertLevelUp(TactileSensorTriggered.Alert, 1.0f);
    Log("OnTactileSensorTriggered = ", source);
}

// A guard's death does not change the alert by itself; this handler only writes the debug line.
void SecurityManager::HandleGuardStateDead(AIAgent* source, engine::GameObject*) {
    Log("OnStateDead = ", source);
}

void SecurityManager::HandleGuardStateEnemyFind(AIAgent* source, engine::GameObject* target) {
    // A null target is treated like the player; a target with another tag shows no ghost.
    if (target == nullptr || TagHasPlayer(target)) {
        PlayerGhostManager::ShowGhost(ObjectOf(source));
    }
}

void SecurityManager::HandleCameraFirstDetectPlayer(engine::GameObject* camera,
                                                    engine::GameObject* player) {
    // The two calls take different objects: the ghost call gets the camera that saw the player,
    // the guard command gets the player.
    PlayerGhostManager::ShowGhost(camera);
    Commander::NearGuardCheckCommand(player, isRedAlert_);
}

void SecurityManager::HandleGuardStateCheckPoint(AIAgent* source, engine::GameObject* target) {
    // Writes the shown level directly, so SavingIsAllowed turns false at once instead of after the
    // next Step. PreAlertLevel is untouched, and the next Step pulls the shown level down to it if
    // it is lower.
    if (AlertLevel <= 0.0f) {
        AlertLevel = 0.1f;
    }
    if (TagHasPlayer(target)) {
        PlayerGhostManager::ShowGhost(ObjectOf(source));
    }
}

void SecurityManager::HandleGuardMurderDetect(AIAgent*, engine::GameObject*) {
    if (AlertLevel <= 0.0f) {
        AlertLevel = 0.1f;
    }
    // Adding 1 fills the pending level to its cap whatever it was before. From a shown level of
    // 0.1, a 0.02 s Step with default settings and no hidden player drains pending to 0.998 and
    // lifts the shown level to about 0.154, so red alert follows some frames later.
    SetAlertLevelUp(1.0f, 1.0f);
}

void SecurityManager::HandleBootleDamage(AIAgent*, ThrowProjectile* projectile) {
    // An unfilled seam and a projectile without an effect both end as null and take the warning
    // path. The guard is sent to the effect object, not to the projectile.
    engine::GameObject* effect = LandingEffectOf.Call(projectile);
    if (effect == nullptr) {
        engine::Debug::LogWarning("security manager '" + GetGameObject().Name() +
                                  "': a thrown bottle landed without a landing effect object; "
                                  "no guard checks it");
        return;
    }
    Commander::NearGuardCheckCommand(effect, isRedAlert_);
}

// Adds or removes the whole set of handlers. subscribed_ makes a repeated call do nothing, so no
// handler is added twice and removal happens only after an earlier add.
void SecurityManager::Subscribe(bool add) {
    GlobalEvents* hub = GlobalEvents::Instance();
    if (hub == nullptr || subscribed_ == add) {
        // Only a failed add is worth a warning; during teardown the hub may already be gone, and
        // then there is nothing to remove from.
        if (hub == nullptr && add) {
            engine::Debug::LogWarning("security manager '" + GetGameObject().Name() +
                                      "': the level has no events hub; it hears no events");
        }
        return;
    }
    subscribed_ = add;
    // Generic parameters let one lambda serve events with different signatures. Adding and
    // removing share the list below, so a new handler needs one line here and cannot be left
    // behind on removal.
    auto on = [add, this](auto& event, auto method) {
        if (add) {
            event.Add(this, method);
        } else {
            event.Remove(this, method);
        }
    };
    on(hub->OnSonicSensorUp, &SecurityManager::HandleSonicSensorUp);
    on(hub->OnSonicSensorTriggered, &SecurityManager::HandleSonicSensorTriggered);
    on(hub->OnVisionSensorBlueZoneDetect, &SecurityManager::HandleBlueZoneDetect);
    on(hub->OnVisionSensorRedZoneDetect, &SecurityManager::HandleRedZoneDetect);
    on(hub->OnVisionSensorBlueZoneCorpseDetect, &SecurityManager::HandleBlueZoneCorpseDetect);
    on(hub->OnVisionSensorRedZoneCorpseDetect, &SecurityManager::HandleRedZoneCorpseDetect);
    on(hub->OnVisionSensorRedZoneFirstCorpseDetect,
       &SecurityManager::HandleRedZoneFirstCorpseDetect);
    on(hub->OnLaserSensorTriggered, &SecurityManager::HandleLaserSensorTriggered);
    on(hub->OnTactileSensorTriggered, &SecurityManager::HandleTactileSensorTriggered);
    on(hub->OnGuardStateDead, &SecurityManager::HandleGuardStateDead);
    on(hub->OnGuardStateEnemyFind, &SecurityManager::HandleGuardStateEnemyFind);
    on(hub->OnCameraFirstDetectPlayer, &SecurityManager::HandleCameraFirstDetectPlayer);
    on(hub->OnGuardStateCheckPoint, &SecurityManager::HandleGuardStateCheckPoint);
    on(hub->OnGuardMurderDetect, &SecurityManager::HandleGuardMurderDetect);
    on(hub->OnBootleDamage, &SecurityManager::HandleBootleDamage);
}
