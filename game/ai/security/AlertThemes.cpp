/*
 * Switches the alert music on from an event and off by polling. The hub's event starts the clip,
 * and Update compares the security manager's level with Point each frame to stop it.
 * _DidChangeTheme joins the two sides, so repeated events do not restart the clip and the stop is
 * sent once per start.
 */
#include "game/ai/security/AlertThemes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "game/ai/security/SecurityManager.h"
#include "game/framework/audio/SoundManager.h"
#include "game/framework/core/GlobalEvents.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AlertThemes>("AlertThemes")
        .Field("Point", &AlertThemes::Point)
        .Field("ActionClip", &AlertThemes::ActionClip);
    return true;
}();

}  // namespace

void AlertThemes::Start() {
    Ostrel::Events::GlobalEvents* hub = Ostrel::Events::GlobalEvents::Instance();
    if (hub == nullptr) {
        engine::Debug::LogWarning("AlertThemes '" + GetGameObject().Name() +
                                  "': the level has no events hub; no alert music");
        return;
    }
    hub->OnAlertLevelTriggered.Add(this, &AlertThemes::OnAlertLevelTriggered);
    subscribed_ = true;
}

void AlertThemes::OnAlertLevelTriggered(float) {
    if (_DidChangeTheme) {
        return;
    }
    SoundManager::PlayAlert(ActionClip);
    _DidChangeTheme = true;
}

void AlertThemes::Update() {
    const SecurityManager* security = SecurityManager::Instance();
    // Strict comparison: with Point at 0.5, a level of 0.5 keeps the music playing and 0.49 stops
    // it.
    if (security != nullptr && Point > security->AlertLevel && _DidChangeTheme) {
        SoundManager::StopAlert();
        _DidChangeTheme = false;
    }
}

void AlertThemes::OnDestroy() {
    // Without a hub at Start nothing was added, so there is nothing to remove.
    if (!subscribed_) {
        return;
    }
    if (Ostrel::Events::GlobalEvents* hub = Ostrel::Events::GlobalEvents::Instance()) {
        hub->OnAlertLevelTriggered.Remove(this, &AlertThemes::OnAlertLevelTriggered);
    }
    subscribed_ = false;
}
