/*
 * Turns the answers of the virtual check methods into events, once per Update. Direction and
 * interaction pass through helpers that remember in HadInput and WasInteracting what was last
 * raised, while the other checks keep no memory. DisableControls uses the same two flags to close
 * what is still open, so that handlers are not left moving or interacting.
 */
#include "game/characters/controls/AbstractControl.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<AbstractControl>("AbstractControl").Base<engine::Behaviour>();
    return true;
}();

void Nothing() {}
void NothingWith(engine::Vector2 /*direction*/) {}

}  // namespace

AbstractControl::AbstractControl() {
    DirectionInput.Add(NothingWith);
    for (engine::Event<>* action :
         {&WeaponToggle, &InteractStart, &InteractEnd, &GamePause, &Fire, &Hit, &BattleStart}) {
        action->Add(Nothing);
    }
}

void AbstractControl::DisableControls() {
    ControlsEnabled = false;
    if (WasInteracting) {
        InteractEnd.Invoke();
    }
    WasInteracting = false;
    if (HadInput) {
        DirectionInput.Invoke(engine::Vector2::Zero());
    }
    HadInput = false;
}

void AbstractControl::EnableControls() {
    ControlsEnabled = true;
}

void AbstractControl::Start() {
    EnableControls();
}

void AbstractControl::Update() {
    // The flag is read once per frame, so a handler that disables the controls during the polling
    // below takes full effect from the next Update.
    if (!ControlsEnabled) {
        return;
    }
    PollDirection();
    PollInteraction();
    if (CheckWeaponToggle()) {
        WeaponToggle.Invoke();
    }
    if (CheckPause()) {
        GamePause.Invoke();
    }
    if (CheckBattleStart()) {
        BattleStart.Invoke();
    }
    if (CheckFire()) {
        Fire.Invoke();
    }
    if (CheckHit()) {
        Hit.Invoke();
    }
}

void AbstractControl::PollDirection() {
    const engine::Vector2 direction = GetInputDirection();
    // The limit applies to a squared length: 1e-10 means a deflection of about 0.00001, so even
    // the slightest reported tilt counts as movement.
    if (direction.SqrMagnitude() >= kSameDirection) {
        DirectionInput.Invoke(direction);
        HadInput = true;
    } else if (HadInput) {
        DirectionInput.Invoke(engine::Vector2::Zero());
        HadInput = false;
    }
}

void AbstractControl::PollInteraction() {
    const bool interacting = CheckInteracting();
    if (interacting == WasInteracting) {
        return;
    }
    if (WasInteracting) {
        InteractEnd.Invoke();
        WasInteracting = false;
    } else {
        InteractStart.Invoke();
        WasInteracting = true;
    }
}
