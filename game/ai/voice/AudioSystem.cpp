/*
 * Turns AI events into guard voice messages and a camera phrase. Init or a guard's voice leads to
 * Subscribe, which puts the handlers on one events hub at a time; the handlers then pass their cue
 * to SendToAgent or the sound manager. Sight of the player arrives through VoiceCueLink instead of
 * the hub. Two static flags, shared by the whole level, keep the sighting and noise cues from
 * repeating until they are re-armed.
 */
#include "game/ai/voice/AudioSystem.h"

#include <typeindex>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "game/ai/controllers/AIGuardController.h"
#include "game/ai/security/SecurityManager.h"
#include "game/ai/security/VoiceCueLink.h"
#include "game/characters/character/CharacterController.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/GlobalEvents.h"

namespace {

using Ostrel::Events::GlobalEvents;

// The security manager gives a guard's red-zone sight by call.
const bool kFilled = [] {
    // Filled by static initialisation, so this cue needs no hub subscription to be delivered.
    VoiceCueLink::OnGuardDetectPlayer.Fill(&AudioSystem::OnGuardDetectPlayer);
    return true;
}();

// The hub the handlers are on and their subscriptions there.
struct HubSubscription {
    engine::Ref<GlobalEvents> hub;
    engine::EventSubscription alertOff = 0;
    engine::EventSubscription enemyFind = 0;
    engine::EventSubscription firstCorpse = 0;
    engine::EventSubscription murder = 0;
    engine::EventSubscription checkPoint = 0;
};

HubSubscription& Current() {
    // A function-local static is built on first use, so its readiness does not depend on the order
    // in which source files are initialised.
    static HubSubscription current;
    return current;
}

// The campaign owner that Init was called with, and its scene-load handler.
struct InitHost {
    engine::Ref<engine::Component> host;
    engine::EventSubscription sceneLoaded = 0;
};

InitHost& Host() {
    static InitHost host;
    return host;
}

void SubscribeCurrentHub() {
    if (GlobalEvents* hub = GlobalEvents::Instance()) {
        AudioSystem::Subscribe(*hub);
    }
}

bool IsCamera(const AIAgent* agent) {
    const auto kind = SecurityManager::CameraKind();
    // Compares the exact dynamic type: a class derived from the camera's would not match. While no
    // camera kind is set, no agent counts as a camera.
    return agent != nullptr && kind && std::type_index(typeid(*agent)) == *kind;
}

bool LocalPlayerDead() {
    const Ostrel::CharacterController* player = Ostrel::CharacterController::LocalPlayer();
    // A missing player counts as not dead, so guards still react to bodies then.
    return player != nullptr && player->IsDead();
}

}  // namespace

void AudioSystem::Init(engine::Component& host) {
    InitHost& held = Host();
    // A destroyed host reads as null through the Ref, so a new campaign owner passes this check
    // and is hooked up afresh.
    if (held.host.Get() == &host) {
        return;
    }
    held.host = engine::Ref<engine::Component>(&host);
    held.sceneLoaded = engine::SceneManager::Of(host.GetGameObject().GetWorld())
                           .sceneLoaded.Add(host, [](engine::Scene&, engine::LoadSceneMode) {
                               SubscribeCurrentHub();
                           });
    // The handler above hears only of later loads; the hub that already exists is taken here.
    SubscribeCurrentHub();
}

void AudioSystem::Subscribe(GlobalEvents& hub) {
    HubSubscription& current = Current();
    // Returns before the flags are cleared. Guards of one level each subscribe the same hub, and
    // without this every such call would re-arm both cues.
    if (current.hub.Get() == &hub) {
        return;
    }
    // Must come before the fields are filled: Unsubscribe resets the same record that current
    // refers to, and it needs the old ids to remove the old handlers.
    Unsubscribe();
    current.hub = engine::Ref<GlobalEvents>(&hub);
    current.alertOff = hub.OnAlertLevelSwitchedOff.Add(hub, &AudioSystem::OnAlertSwitchedOff);
    current.enemyFind = hub.OnGuardStateEnemyFind.Add(hub, &AudioSystem::OnGuardLostPlayer);
    current.firstCorpse = hub.OnVisionSensorRedZoneFirstCorpseDetect.Add(
        hub, &AudioSystem::OnVisionSensorDetectCorpse);
    // Shares the corpse handler, so a recognised murder and a first-found body sound alike.
    current.murder = hub.OnGuardMurderDetect.Add(hub, &AudioSystem::OnVisionSensorDetectCorpse);
    current.checkPoint = hub.OnGuardStateCheckPoint.Add(hub, &AudioSystem::OnGuardHeardNoise);
    wasDetectedByGuard_ = false;
    wasHeardByGuard_ = false;
    engine::Debug::LogDebugFormat("Voice: the cues listen to the events hub of '{0}'",
                                  hub.GetGameObject().GetScene() != nullptr
                                      ? hub.GetGameObject().GetScene()->Name()
                                      : std::string("no scene"));
}

void AudioSystem::Unsubscribe() {
    HubSubscription& current = Current();
    if (GlobalEvents* hub = current.hub.Get()) {
        hub->OnAlertLevelSwitchedOff.Remove(current.alertOff);
        hub->OnGuardStateEnemyFind.Remove(current.enemyFind);
        hub->OnVisionSensorRedZoneFirstCorpseDetect.Remove(current.firstCorpse);
        hub->OnGuardMurderDetect.Remove(current.murder);
        hub->OnGuardStateCheckPoint.Remove(current.checkPoint);
    }
    // Done even when the hub is gone: its handlers went with it, and the stale ids must not be
    // used on another hub. The cue flags stay as they are.
    current = {};
}

Ostrel::Events::GlobalEvents* AudioSystem::SubscribedHub() {
    return Current().hub.Get();
}

void AudioSystem::SendToAgent(AIAgent* agent, const char* message) {
    // A cross-cast from the agent interface to the component that implements it. It yields null
    // for a null agent as well as for one that is not a component, and then nothing is sent.
    auto* component = dynamic_cast<engine::Component*>(agent);
    if (component == nullptr) {
        return;
    }
    component->GetGameObject().SendMessage(message, {},
                                           engine::SendMessageOptions::DontRequireReceiver);
}

void AudioSystem::OnGuardDetectPlayer(AIAgent* agent) {
    // One flag serves all guards: if A sees the player, B's sighting stays silent. Once either
    // loses him, the next sighting speaks again.
    if (wasDetectedByGuard_) {
        return;
    }
    SendToAgent(agent, "OnSawEvent");
    wasDetectedByGuard_ = true;
}

void AudioSystem::OnAlertSwitchedOff(float) {
    wasDetectedByGuard_ = false;
    wasHeardByGuard_ = false;
}

void AudioSystem::OnGuardLostPlayer(AIAgent* agent, engine::GameObject*) {
    // Sent on every loss, with no flag to hold it back. Only the sighting cue is re-armed; the
    // noise cue stays as it was.
    SendToAgent(agent, "OnEnemyFindEvent");
    wasDetectedByGuard_ = false;
}

void AudioSystem::OnVisionSensorDetectCorpse(AIAgent* agent, engine::GameObject*) {
    auto* component = dynamic_cast<engine::Component*>(agent);
    if (component == nullptr) {
        return;
    }
    if (dynamic_cast<AIGuardController*>(agent) != nullptr) {
        if (!LocalPlayerDead()) {
            SendToAgent(agent, "OnBodyCheckEvent");
        }
        // A guard stops here even when the dead player keeps it silent. Agents that are neither
        // guard nor camera fall through both checks without a cue.
        return;
    }
    if (IsCamera(agent)) {
        SoundManager::PlayPhrase(component->GetGameObject(), kBundle, kCameraBodyPhrase, false);
    }
}

void AudioSystem::OnGuardHeardNoise(AIAgent* agent, engine::GameObject*) {
    if (wasHeardByGuard_) {
        return;
    }
    SendToAgent(agent, "OnNoiseEvent");
    wasHeardByGuard_ = true;
}

void AudioSystem::ResetForTests() {
    // The state is static and would otherwise carry over from one test to the next.
    Unsubscribe();
    Host() = {};
    wasDetectedByGuard_ = false;
    wasHeardByGuard_ = false;
}
