/*
 * Drives the player from the stick's value and events. Update polls the stick to turn the aim and
 * keep battle mode on, and repeats fire while fireOn is set; the event handlers set that flag and
 * decide what a release, a hard press or a tap does. Both sides share _CanPerformSilentKill, which
 * a press arms and aiming or drag fire disarms. Start has to run first, as it connects the stick
 * and reads the shooting mode.
 */
#include "game/characters/controls/JoystickAim.h"

#include <array>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/math/Mathf.h"
#include "game/characters/controls/ControlManager.h"
#include "game/characters/controls/ControlSpace.h"
#include "game/characters/controls/Joystick.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/characters/controls/WeaponWheelLink.h"
#include "game/framework/config/GameSettings.h"

namespace Ostrel::UI {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<JoystickAim>("Ostrel.UI.JoystickAim").Base<AbstractControl>();
    return true;
}();

constexpr std::string_view kAutomatic = "Uzi";
constexpr std::array<std::string_view, 3> kThrown = {"Bomb", "SmokeBomb", "StunBomb"};

bool Thrown(const std::string& name) {
    for (const std::string_view thrown : kThrown) {
        if (name == thrown) {
            return true;
        }
    }
    return false;
}

}  // namespace

JoystickAim::Mode JoystickAim::ModeOf(::Settings::ShootingModeType setting) {
    switch (setting) {
        case ::Settings::ShootingModeType::Mixed:
            return Mode::Mixed;
        case ::Settings::ShootingModeType::DragOnly:
            return Mode::DragOnly;
        // A setting value outside the two named cases falls back to DragRelease.
        default:
            return Mode::DragRelease;
    }
}

JoystickAim::Mode JoystickAim::EffectiveMode(Mode mode, const std::optional<std::string>& weapon) {
    // Tested before the mode, so this weapon fires by drag even when the setting is DragRelease.
    if (weapon && *weapon == kAutomatic) {
        return Mode::DragOnly;
    }
    if (mode != Mode::Mixed) {
        return mode;
    }
    // Mixed is resolved here by weapon: "Bomb" gives DragOnly, while another name or no weapon
    // gives DragRelease.
    return weapon && Thrown(*weapon) ? Mode::DragOnly : Mode::DragRelease;
}

void JoystickAim::Start() {
    AbstractControl::Start();
    Joystick* stick = GetGameObject().GetComponent<Joystick>();
    if (stick == nullptr) {
        engine::Debug::LogWarningFormat(
            "JoystickAim on {0}: no Joystick on the same object; the source stands still", Name());
    } else {
        _Joystick = engine::Ref<Joystick>(*stick);
        stick->OnPressed.Add(this, &JoystickAim::OnPressed);
        stick->OnDragged.Add(this, &JoystickAim::OnDragged);
        stick->OnReleased.Add(this, &JoystickAim::OnReleased);
        stick->OnForced.Add(this, &JoystickAim::OnForced);
        stick->OnTapped.Add(this, &JoystickAim::OnTapped);
    }
    auto& setting = GameSettings::Settings().ShootingMode;
    mode = ModeOf(setting.Value());
    setting.OnValueApplied.Add(this, &JoystickAim::OnShootingModeApplied);
    subscribed_ = true;
}

void JoystickAim::OnDestroy() {
    if (subscribed_) {
        GameSettings::Settings().ShootingMode.OnValueApplied.Remove(
            this, &JoystickAim::OnShootingModeApplied);
    }
}

void JoystickAim::OnShootingModeApplied(::Settings::ShootingModeType value) {
    mode = ModeOf(value);
}

bool JoystickAim::Listening() const {
    return !JoystickConnectManager::GamepadActive() && Player->Exists();
}

void JoystickAim::Update() {
    if (JoystickConnectManager::GamepadActive()) {
        return;
    }
    AbstractControl::Update();
    const Joystick* stick = _Joystick.Get();
    if (stick != nullptr && Player->Exists()) {
        Aim(*stick);
    }
    if (fireOn) {
        // The mode is asked for again each frame because a weapon change can alter it during a
        // hold. Clearing the flag then stops the fire, and changing back does not resume it
        // without a new drag.
        if (effectiveMode() == Mode::DragOnly) {
            Player->Fire();
        } else {
            fireOn = false;
        }
    }
}

void JoystickAim::Aim(const Joystick& stick) {
    const engine::Vector2 value = stick.Value();
    const engine::Vector2 unit =
        value.SqrMagnitude() > 0.0f ? value.Normalized() : engine::Vector2::Zero();
    // Share of the way to turn this frame: 0.02 s at sensitivity 10 gives 0.2. The clamp keeps a
    // long frame from overshooting the stick's direction.
    const float factor =
        engine::Mathf::Clamp01(engine::Time::UnscaledDeltaTime() * ControlSpace::AimSensitivity());
    _AimDir = engine::Vector3::Lerp(_AimDir, {unit.x, unit.y, 0.0f}, factor);
    if (!stick.Pressed() || value.Magnitude() <= kAim) {
        // Only the battle mode this stick entered is its to end: on a desktop
        // that shows the touch controls the mouse aims too, and a resting
        // stick must not end the mouse's aim every frame.
        if (aiming_) {
            aiming_ = false;
            Player->StopBattleMode();
        }
        return;
    }
    aiming_ = true;
    // Aiming uses up the silent kill for this touch, even if the stick returns to the centre
    // before release.
    _CanPerformSilentKill = false;
    Player->StartBattleMode();
    Player->UpdateAim(_AimDir);
    if (ControlManager* manager = ControlManager::Instance()) {
        // Shortens values above 1, which a shifted ring can produce, so the throw stays within
        // kThrowDistance; a half-pushed stick gives 1.5.
        const engine::Vector2 reach = value.SqrMagnitude() > 1.0f ? value.Normalized() : value;
        manager->ThrowVector = ControlSpace::Screen2WorldVector(reach * kThrowDistance);
    }
}

void JoystickAim::OnPressed(engine::Vector2 /*value*/) {
    if (!JoystickConnectManager::GamepadActive()) {
        _CanPerformSilentKill = true;
    }
}

void JoystickAim::OnDragged(engine::Vector2 value) {
    if (!Listening() || effectiveMode() != Mode::DragOnly) {
        return;
    }
    if (value.Magnitude() > kFire) {
        // The flag outlasts the event, so Update goes on firing in frames that bring no drag.
        fireOn = true;
        _CanPerformSilentKill = false;
    } else {
        fireOn = false;
    }
}

void JoystickAim::OnReleased(engine::Vector2 value) {
    if (!Listening()) {
        return;
    }
    if (effectiveMode() == Mode::DragOnly) {
        if (_CanPerformSilentKill) {
            (void)Player->SilentKill();
        }
        // With pressure touch in use, a release beyond kAim does not fire, as OnForced does that.
        // It does not kill silently either once Aim has disarmed the kill.
        fireOn = false;
    } else if (value.Magnitude() > kAim && !ControlManager::Has3DTouch()) {
        Player->Fire();
    } else if (_CanPerformSilentKill) {
        (void)Player->SilentKill();
    }
    // Cleared so that the next Aim does not end battle mode a second time.
    aiming_ = false;
    Player->StopBattleMode();
}

void JoystickAim::OnForced(engine::Vector2 value) {
    if (!Listening() || WeaponWheelLink::IsOpen.Call() || effectiveMode() != Mode::DragRelease ||
        value.Magnitude() <= kAim) {
        return;
    }
    Player->Fire();
}

void JoystickAim::OnTapped() {
    if (ControlManager* manager = ControlManager::Instance()) {
        manager->ToggleRun();
    }
}

}  // namespace Ostrel::UI
