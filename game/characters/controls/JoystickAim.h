#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/characters/controls/AbstractControl.h"
#include "game/characters/controls/TouchPlayer.h"
#include "game/framework/config/Settings.h"

namespace Ostrel::UI {

class Joystick;

// The input source on the right touch stick: aiming, battle mode, firing by
// one of three shooting modes, silent kills and the throw offset. Raises no
// actions; it calls the player directly (Player).
//
// - Held beyond kAim of the radius: battle mode on, aim along the smoothed
//   stick direction, ThrowVector = 3 m x the stick (at most 1) on the floor.
//   Leaving that (released, or back within kAim) ends battle mode once; a
//   resting stick leaves alone a battle mode another source (the mouse)
//   entered.
// - DragRelease: a release beyond kAim fires (unless pressure touch is in
//   use: then each frame of a hard press beyond kAim fires, while the weapon
//   wheel is closed); a release of a touch that never aimed kills silently.
// - DragOnly: every frame while the last drag was beyond kFire fires; a
//   release of a touch that never aimed nor fired kills silently.
// A tap toggles running. Stands still, and ignores its stick, while a
// gamepad is the active device. Main thread only.
class JoystickAim final : public AbstractControl {
public:
    enum class Mode { DragRelease = 0, DragOnly = 1, Mixed = 2 };

    static constexpr float kAim = 0.25f;
    static constexpr float kFire = 0.65f;
    static constexpr float kThrowDistance = 3.0f;

    Mode mode = Mode::DragRelease;
    engine::Vector3 _AimDir{0.0f, 0.0f, 1.0f};
    bool fireOn = false;
    bool _CanPerformSilentKill = false;
    // What the source does to the player; the local player by default.
    std::shared_ptr<TouchPlayer> Player = std::make_shared<TouchPlayer>();

    // The mode for a weapon slot named `weapon` (none: no player or slot);
    // never Mixed.
    [[nodiscard]] static Mode EffectiveMode(Mode mode, const std::optional<std::string>& weapon);
    [[nodiscard]] static Mode ModeOf(::Settings::ShootingModeType setting);
    [[nodiscard]] Mode effectiveMode() const { return EffectiveMode(mode, Player->WeaponName()); }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPressed(engine::Vector2 value);
    void OnDragged(engine::Vector2 value);
    void OnReleased(engine::Vector2 value);
    void OnForced(engine::Vector2 value);
    void OnTapped();
    void OnShootingModeApplied(::Settings::ShootingModeType value);
    void Aim(const Joystick& stick);
    [[nodiscard]] bool Listening() const;

    engine::Ref<Joystick> _Joystick;
    bool subscribed_ = false;
    // The stick aimed in its last frame, so battle mode is its own.
    bool aiming_ = false;
};

}  // namespace Ostrel::UI
