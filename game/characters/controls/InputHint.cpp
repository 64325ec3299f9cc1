/*
 * Chooses one child of the hint object from the input device in use and hides the rest. Enabling
 * subscribes to the gamepad and touch-control events and then refreshes, which picks up changes
 * made while the hint was disabled; disabling removes both subscriptions.
 */
#include "game/characters/controls/InputHint.h"

#include <cstddef>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/characters/controls/TouchControlsSwitch.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<InputHint>("InputHint").Base<engine::Behaviour>();
    return true;
}();

}  // namespace

int InputHint::GetImageIndex() {
    // The gamepad is tested first, so a phone with an active gamepad gives 2 and not a touch
    // image.
    if (JoystickConnectManager::GamepadActive()) {
        return kGamepad;
    }
    if (engine::Application::IsMobilePlatform() || TouchControlsSwitch::Shown()) {
        return ControlManager::Has3DTouch() ? kPressureTouch : kTouch;
    }
    return kDesktop;
}

void InputHint::RefreshHint() {
    const auto shown = static_cast<std::size_t>(GetImageIndex());
    engine::Transform& self = GetTransform();
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        self.GetChild(i).GetGameObject().SetActive(i == shown);
    }
}

void InputHint::OnEnable() {
    JoystickConnectManager::OnJoystickConnectionChanged.Add(this, &InputHint::OnConnectionChanged);
    TouchControlsSwitch::OnShownChanged.Add(this, &InputHint::OnConnectionChanged);
    RefreshHint();
}

void InputHint::OnDisable() {
    JoystickConnectManager::OnJoystickConnectionChanged.Remove(this,
                                                               &InputHint::OnConnectionChanged);
    TouchControlsSwitch::OnShownChanged.Remove(this, &InputHint::OnConnectionChanged);
}

// The two events give the flag different meanings, so it is ignored and the state is read afresh.
void InputHint::OnConnectionChanged(bool /*connected*/) {
    RefreshHint();
}
