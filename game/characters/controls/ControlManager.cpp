/*
 * Builds the input sources and carries their events to the local player. Awake instantiates the
 * configured templates under this object, chains each source's events to the handlers and lists
 * the source in a static vector, which static methods can walk without an instance. The handlers
 * that act on the player look it up anew for each event, so none holds on to a character that has
 * been replaced. Whether a direction means walking or running is settled when it arrives, not
 * stored with it.
 */
#include "game/characters/controls/ControlManager.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/scene/Instantiate.h"
#include "game/characters/character/CharacterController.h"
#include "game/characters/controls/ControlModeConfig.h"
#include "game/characters/controls/JoystickConnectManager.h"
#include "game/framework/config/GameSettings.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ControlManager>("ControlManager")
        .Base<engine::Behaviour>()
        .Field("run", &ControlManager::run)
        .Field("ThrowVector", &ControlManager::ThrowVector);
    return true;
}();

Ostrel::CharacterController* Player() {
    return Ostrel::CharacterController::LocalPlayer();
}

}  // namespace

// The list belongs to the class, not to one manager, and OnDestroy does not empty it. Entries can
// therefore outlast their sources, and each loop over the list has to test Get() for null.
std::vector<engine::Ref<AbstractControl>>& ControlManager::Controls() {
    static std::vector<engine::Ref<AbstractControl>> controls;
    return controls;
}

const std::vector<engine::Ref<AbstractControl>>& ControlManager::ActiveControls() {
    return Controls();
}

bool ControlManager::Has3DTouch() {
    return GameSettings::Settings().Allow3DTouch.Value() && engine::Input::TouchPressureSupported();
}

// An active gamepad makes this false even with the setting on; running is then decided by the
// sources' IsRunning instead of the stored toggle.
bool ControlManager::useToggleRun() {
    return GameSettings::Settings().ToggleRun.Value() && !JoystickConnectManager::GamepadActive();
}

void ControlManager::ToggleRun() {
    if (useToggleRun()) {
        run = !run;
    }
}

// The parameter exists so that the method fits both events it is added to in Awake; either value
// resets the toggle.
void ControlManager::ResetToggleRun(bool /*value*/) {
    run = false;
}

bool ControlManager::AnySourceRunning() {
    // Every source is asked, whichever sent the direction.
    bool running = false;
    for (const engine::Ref<AbstractControl>& source : Controls()) {
        if (AbstractControl* control = source.Get(); control != nullptr && control->IsRunning()) {
            running = true;
        }
    }
    return running;
}

void ControlManager::SetInstanceCharDirection(const engine::Vector2& direction) {
    Ostrel::CharacterController* player = Player();
    if (player == nullptr) {
        return;
    }
    bool walk = true;
    if (useToggleRun()) {
        const ControlManager* manager = Instance();
        // A missing manager counts as the toggle being off, so the player walks. With a manager
        // and run true the expression gives walk = false.
        walk = !(manager != nullptr && manager->run);
    } else {
        walk = !AnySourceRunning();
    }
    player->MoveToDirection(direction, walk);
}

void ControlManager::EnableControls() {
    for (const engine::Ref<AbstractControl>& source : Controls()) {
        if (AbstractControl* control = source.Get()) {
            control->EnableControls();
        }
    }
}

// A source that was moving or interacting raises its closing events from within this call under
// the base implementation. They still arrive at the handlers here, so the player receives the zero
// direction and the end of the interaction.
void ControlManager::DisableControls() {
    for (const engine::Ref<AbstractControl>& source : Controls()) {
        if (AbstractControl* control = source.Get()) {
            control->DisableControls();
        }
    }
}

void ControlManager::OnDirectionMove(engine::Vector2 direction) {
    SetInstanceCharDirection(direction);
}

void ControlManager::OnWeaponToggle() {
    if (Ostrel::CharacterController* player = Player()) {
        player->ChangeWeapon();
    }
}

void ControlManager::OnInteractStart() {
    if (Ostrel::CharacterController* player = Player()) {
        player->InteractStart();
    }
}

void ControlManager::OnInteractEnd() {
    if (Ostrel::CharacterController* player = Player()) {
        player->InteractEnd();
    }
}

// The level driver reads the pause button itself.
void ControlManager::OnGamePause() {}

void ControlManager::OnFire() {
    if (Ostrel::CharacterController* player = Player()) {
        player->Fire();
    }
}

void ControlManager::OnBattleStart() {
    if (Ostrel::CharacterController* player = Player()) {
        player->StartBattleMode(false);
    }
}

void ControlManager::OnHit() {
    Ostrel::CharacterController* player = Player();
    // A stunned or contained player gets neither call below, so battle mode stays as it was.
    if (player == nullptr || player->Stunned || player->Container() != nullptr) {
        return;
    }
    // Battle mode ends whether or not a kill was possible.
    (void)player->SilentKill();
    player->StopBattleMode(false);
}

void ControlManager::Chain(AbstractControl& source) {
    source.DirectionInput.Add(this, &ControlManager::OnDirectionMove);
    source.WeaponToggle.Add(this, &ControlManager::OnWeaponToggle);
    source.InteractStart.Add(this, &ControlManager::OnInteractStart);
    source.InteractEnd.Add(this, &ControlManager::OnInteractEnd);
    source.GamePause.Add(this, &ControlManager::OnGamePause);
    source.Fire.Add(this, &ControlManager::OnFire);
    source.BattleStart.Add(this, &ControlManager::OnBattleStart);
    source.Hit.Add(this, &ControlManager::OnHit);
}

void ControlManager::Awake() {
    SingletonBehaviour<ControlManager>::Awake();
    (void)JoystickConnectManager::Init();
    // Drops what an earlier manager left in the static list, so that ActiveControls names only
    // sources made below.
    Controls().clear();
    for (const auto& control : Ostrel::DB::ControlModeConfig::GetActiveControls()) {
        engine::GameObject& made = engine::Instantiate(*control, &GetTransform());
        AbstractControl* source = made.GetComponent<AbstractControl>();
        // An object without a source is neither chained nor listed, and the loop goes on, so one
        // bad template does not cost the level its other controls.
        if (source == nullptr) {
            engine::Debug::LogWarningFormat(
                "ControlManager on {0}: the control template {1} carries no input source", Name(),
                control->Path());
            continue;
        }
        Chain(*source);
        Controls().emplace_back(*source);
    }
    // Both events can change the answer of useToggleRun. Without the reset, a toggle left on would
    // come back into force unasked the next time toggle-run applies.
    GameSettings::Settings().ToggleRun.OnValueApplied.Add(this, &ControlManager::ResetToggleRun);
    JoystickConnectManager::OnJoystickConnectionChanged.Add(this, &ControlManager::ResetToggleRun);
}

void ControlManager::OnDestroy() {
    // The settings and the gamepad watcher are not part of this manager's object, so these two
    // subscriptions have to be taken back here; otherwise the events would still refer to a
    // manager that is gone.
    GameSettings::Settings().ToggleRun.OnValueApplied.Remove(this, &ControlManager::ResetToggleRun);
    JoystickConnectManager::OnJoystickConnectionChanged.Remove(this,
                                                               &ControlManager::ResetToggleRun);
    SingletonBehaviour<ControlManager>::OnDestroy();
}
