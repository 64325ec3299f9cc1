/*
 * Passes presses and releases on a screen area to the player.
 */
#include "game/characters/controls/ScreenInteraction.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<ScreenInteraction>("ScreenInteraction").Base<AbstractControl>();
    return true;
}();

}  // namespace

void ScreenInteraction::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    // SilentKill is both the attempt and the test: only when it answers false does the interaction
    // start. Exists comes first so that it is not tried without a player.
    if (Player->Exists() && !Player->SilentKill()) {
        Player->InteractStart();
    }
}

void ScreenInteraction::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    if (Player->Exists()) {
        Player->InteractEnd();
    }
}
