#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/math/Vector2.h"
#include "engine/core/math/Vector3.h"
#include "game/characters/controls/AbstractControl.h"
#include "game/framework/core/SingletonBehaviour.h"

namespace Ostrel {
class CharacterController;
}

// The one manager of the input sources of a level scene. When created it
// builds the sources the configuration ControlModeConfig lists, as children
// of its own object, and chains their eight actions to its handlers, which
// act on the local player's character (CharacterController::LocalPlayer).
// An action that arrives while there is no local player is ignored.
//
// It decides between walking and running (SetInstanceCharDirection), keeps
// the toggle-run state `run` (false at start, reset whenever the settings
// are applied and whenever the gamepad connection changes) and holds the
// throw offset that the aiming sources write for thrown weapons.
// It makes sure the gamepad watcher (JoystickConnectManager) exists.
// Main thread only.
class ControlManager final : public SingletonBehaviour<ControlManager> {
public:
    // The toggle-run state.
    bool run = false;
    // World offset from the player at which a thrown weapon lands, metres;
    // keeps its last value while no source writes it.
    engine::Vector3 ThrowVector;

    // The sources made by the current manager, in the configuration's order
    // (an entry reads empty once its source is gone).
    [[nodiscard]] static const std::vector<engine::Ref<AbstractControl>>& ActiveControls();

    // The setting Allow3DTouch is on and the screen reports touch pressure.
    [[nodiscard]] static bool Has3DTouch();
    // The setting ToggleRun is on and no gamepad is the active device.
    [[nodiscard]] static bool useToggleRun();
    // Flips `run` when useToggleRun; nothing otherwise.
    void ToggleRun();
    // `run` = false; the argument is not used.
    void ResetToggleRun(bool value);
    // Steers the local player along `direction` (screen axes), walking
    // unless running: with toggle-run, running is `run`; otherwise it is
    // whether any active source answers IsRunning. Nothing without a player.
    static void SetInstanceCharDirection(const engine::Vector2& direction);
    // Every active source, in order.
    void EnableControls();
    void DisableControls();

    // The handlers chained to every source's actions.
    void OnDirectionMove(engine::Vector2 direction);
    void OnWeaponToggle();
    void OnInteractStart();
    void OnInteractEnd();
    void OnGamePause();
    void OnFire();
    void OnBattleStart();
    // A silent kill and the end of battle mode, unless the player is
    // knocked out or inside a container.
    void OnHit();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static std::vector<engine::Ref<AbstractControl>>& Controls();
    [[nodiscard]] static bool AnySourceRunning();
    void Chain(AbstractControl& source);
};
