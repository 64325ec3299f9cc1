/*
 * Turns a periodic look at the joystick names into a connected flag and change events. Awake
 * claims the static instance, subscribes to the setting and starts the polling routine; OnDestroy
 * undoes the first two. Poll writes the flag, while AutoConnect decides at each query whether it
 * counts, so hardware state and setting stay independent. GamepadActive is the entry that
 * tolerates a missing watcher.
 */
#include "game/characters/controls/JoystickConnectManager.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "game/framework/app/ApplicationManager.h"
#include "game/framework/config/GameSettings.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<JoystickConnectManager>("JoystickConnectManager")
        .Base<engine::Behaviour>()
        .Field("connected", &JoystickConnectManager::connected);
    return true;
}();

}  // namespace

JoystickConnectManager& JoystickConnectManager::Init() {
    if (JoystickConnectManager* existing = Instance()) {
        return *existing;
    }
    auto& watcher = ApplicationManager::AddServiceComponent<JoystickConnectManager>();
    // Whether or not Awake has run by now, the instance is set before the caller gets its
    // reference.
    instance_ = engine::Ref<JoystickConnectManager>(watcher);
    return watcher;
}

bool JoystickConnectManager::AutoConnect() {
    return GameSettings::Settings().AllowJoystickAutoConnect.Value();
}

bool JoystickConnectManager::JoystickConnected() const {
    return connected && AutoConnect();
}

bool JoystickConnectManager::GamepadActive() {
    const JoystickConnectManager* watcher = Instance();
    return watcher != nullptr && watcher->JoystickConnected();
}

void JoystickConnectManager::Awake() {
    if (!instance_) {
        instance_ = engine::Ref<JoystickConnectManager>(*this);
    }
    GameSettings::Settings().AllowJoystickAutoConnect.OnValueApplied.Add(
        this, &JoystickConnectManager::OnAllowJoystickAutoConnectApplied);
    StartRoutine(CheckConnectedControllers());
}

void JoystickConnectManager::OnDestroy() {
    GameSettings::Settings().AllowJoystickAutoConnect.OnValueApplied.Remove(
        this, &JoystickConnectManager::OnAllowJoystickAutoConnectApplied);
    // Destroying an instance that does not hold the slot leaves the registered one in place.
    if (instance_.Get() == this) {
        instance_.Reset();
    }
}

void JoystickConnectManager::OnAllowJoystickAutoConnectApplied(bool /*value*/) {
    // Without a pad the answer is false under either setting, so there is nothing to announce.
    // With one, JoystickConnected comes down to the setting, read from its Value and not from the
    // argument.
    if (connected) {
        OnJoystickConnectionChanged.Invoke(JoystickConnected());
    }
}

void JoystickConnectManager::Poll() {
    std::vector<std::string> names = engine::Input::GetJoystickNames();
    // Must come before the tests below: they take an empty list to mean no pad, and front() to be
    // a real name.
    std::erase_if(names, [](const std::string& name) { return name.empty(); });
    // Only the change between no pad and some pad counts. A second pad joining, or one of two
    // leaving, raises nothing.
    if (!connected && !names.empty()) {
        // Set before the event, because JoystickConnected reads this flag.
        connected = true;
        engine::Debug::LogDebugFormat("Gamepad connected: {0}", names.front());
        if (AutoConnect()) {
            OnJoystickConnectionChanged.Invoke(JoystickConnected());
        }
    } else if (connected && names.empty()) {
        connected = false;
        engine::Debug::LogDebug("Gamepad disconnected");
        // With the setting off the pad already counted as inactive, so losing it changes nothing
        // for listeners.
        if (AutoConnect()) {
            OnJoystickConnectionChanged.Invoke(false);
        }
    }
}

engine::Routine JoystickConnectManager::CheckConnectedControllers() {
    for (;;) {
        // Polling before the wait finds a pad that is already plugged in without a delay of one
        // interval.
        Poll();
        co_await engine::WaitForSecondsRealtime(kPollSeconds);
    }
}
