/*
 * Turns entering and leaving the volume into a fade of the target, out on entry and back in on
 * exit, and does nothing while no target is set.
 */
#include "game/world/rooms/FadeTrigger.h"

#include "engine/assets/TypeRegistry.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<FadeTrigger>("FadeTrigger")
        .Base<Ostrel::TriggerVolume>()
        .Field("Target", &FadeTrigger::Target)
        .Field("_Expired", &FadeTrigger::_Expired, engine::kAuthored | engine::kSaved);
    return true;
}();

}  // namespace

void FadeTrigger::OnTriggerEntered() {
    if (Ostrel::MeshFader* fader = Target.Get()) {
        fader->Hide(false);
    }
}

void FadeTrigger::OnTriggerLeft() {
    if (Ostrel::MeshFader* fader = Target.Get()) {
        fader->Show();
    }
}
