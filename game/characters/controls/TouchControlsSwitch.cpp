/*
 * Switches the game objects of the touch sources on or off to match a single decision. Start reads
 * the preference and Update watches for a first touch; both end in Apply, which evaluates On,
 * publishes it through SetShown and brings the sources in line. The request and the shown state
 * are static and outlive a switch, while the preference and the seen touch belong to one instance.
 */
#include "game/characters/controls/TouchControlsSwitch.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/JoystickAim.h"
#include "game/characters/controls/JoystickMovement.h"
#include "game/characters/controls/ScreenInteraction.h"
#include "game/characters/controls/UIButtons.h"
#include "game/framework/app/ApplicationManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TouchControlsSwitch>("TouchControlsSwitch").Base<engine::Behaviour>();
    return true;
}();

// Apply leaves other control types alone, so a new touch source must be added here to be switched.
bool IsTouchSource(AbstractControl& control) {
    return dynamic_cast<Ostrel::UI::JoystickMovement*>(&control) != nullptr ||
           dynamic_cast<Ostrel::UI::JoystickAim*>(&control) != nullptr ||
           dynamic_cast<Ostrel::UI::UIButtons*>(&control) != nullptr ||
           dynamic_cast<ScreenInteraction*>(&control) != nullptr;
}

}  // namespace

void TouchControlsSwitch::Start() {
    preferred_ = engine::PlayerPrefs::GetInt(kPreference, 0) != 0;
    Apply();
}

bool TouchControlsSwitch::On() const {
    return ApplicationManager::IsMobile() || requested_ || preferred_ || touchSeen_;
}

void TouchControlsSwitch::Update() {
    if (!touchSeen_ && engine::Input::TouchCount() > 0) {
        // Latched: lifting the finger does not hide the controls again.
        touchSeen_ = true;
    }
    // Runs every frame, not just on a change, so that sources that join the list later are
    // switched too.
    Apply();
}

void TouchControlsSwitch::OnDestroy() {
    // The shown state is static and would otherwise stay true after the switch is gone.
    SetShown(false);
}

void TouchControlsSwitch::SetShown(bool shown) {
    if (shown_ != shown) {
        // Stored before the event so that a listener calling Shown gets the new value.
        shown_ = shown;
        OnShownChanged.Invoke(shown);
    }
}

void TouchControlsSwitch::Apply() {
    const bool on = On();
    SetShown(on);
    for (const engine::Ref<AbstractControl>& source : ControlManager::ActiveControls()) {
        AbstractControl* control = source.Get();
        if (control == nullptr || !IsTouchSource(*control)) {
            continue;
        }
        engine::GameObject& object = control->GetGameObject();
        if (object.ActiveSelf() != on) {
            object.SetActive(on);
        }
    }
}
