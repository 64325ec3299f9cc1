#pragma once

#include "engine/core/Ref.h"
#include "game/framework/core/AIAgent.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine
namespace Ostrel::Events {
class GlobalEvents;
}

// The guards' voice cues: AI events turned into messages sent by name to the
// reporting agent's object ("OnSawEvent", "OnEnemyFindEvent",
// "OnBodyCheckEvent", "OnNoiseEvent"; no receiver required, so an agent
// without a voice ignores them), or, for a camera that finds a body, the
// phrase "cambody_check" played 2D from the camera's object.
//
// The cues listen to each level's events hub: Subscribe takes a hub and
// subscribes the handlers to it, tied to the hub's object, so that they
// end with the level; a later hub replaces the earlier one (its handlers are
// removed). Init, called once by the persistent campaign owner, subscribes
// to the hub present now and to the hub of every level loaded afterwards;
// each guard voice also subscribes its level's hub when it begins, so that
// the cues work in a level loaded without the campaign owner.
//
// The two reactions that speak once until re-armed:
// - "saw": the first red-zone sighting by a guard; re-armed when the alert
//   level is switched off or a guard loses the player (enemy find);
// - "noise": the first check-point report; re-armed when the alert level is
//   switched off or a guard's danger check re-arms (the alert level fell
//   below a danger threshold it had passed).
// A new level's hub re-arms both: each level starts with its guards unaware.
//
// Static; main thread only.
class AudioSystem {
public:
    AudioSystem() = delete;

    static constexpr const char* kBundle = "GuardVoice";
    static constexpr const char* kCameraBodyPhrase = "cambody_check";

    // Subscribes to the current hub (if any) and to the hub of every scene
    // the current world loads from now on, for as long as `host` lives.
    // Again with the same live host: nothing.
    static void Init(engine::Component& host);
    // Subscribes the handlers to `hub` unless they are on it already;
    // removes them from the previous hub and re-arms both reactions.
    static void Subscribe(Ostrel::Events::GlobalEvents& hub);
    // Removes the handlers from the hub they are on (nothing without one).
    static void Unsubscribe();
    // The hub the handlers are on; null once it is destroyed.
    [[nodiscard]] static Ostrel::Events::GlobalEvents* SubscribedHub();

    // A guard's sight detected the player: the security manager calls it
    // for every red-zone sight event of a guard (through VoiceCueLink, which
    // this class fills). The first one sends "OnSawEvent".
    static void OnGuardDetectPlayer(AIAgent* agent);

    // ---- the hub's handlers ----
    static void OnAlertSwitchedOff(float level);
    static void OnGuardLostPlayer(AIAgent* agent, engine::GameObject* target);
    // A body first discovered by sight, or a murder a guard recognised: a
    // guard is sent "OnBodyCheckEvent" (unless the local player is dead), a
    // camera plays its phrase.
    static void OnVisionSensorDetectCorpse(AIAgent* agent, engine::GameObject* body);
    static void OnGuardHeardNoise(AIAgent* agent, engine::GameObject* point);

    // A guard's danger check fell back: the next check-point report speaks.
    static void ReArmNoiseReaction() { wasHeardByGuard_ = false; }

    [[nodiscard]] static bool WasDetectedByGuard() { return wasDetectedByGuard_; }
    [[nodiscard]] static bool WasHeardByGuard() { return wasHeardByGuard_; }

    // Unsubscribes, forgets the host and clears both flags.
    static void ResetForTests();

private:
    static void SendToAgent(AIAgent* agent, const char* message);

    static inline bool wasDetectedByGuard_ = false;
    static inline bool wasHeardByGuard_ = false;
};
