/*
 * Turns the trigger events of one watched object into an inside/outside flag. Both event handlers
 * look up the watched object, drop events from other objects, set the flag and then call the
 * subclass hook. CheckState answers from that flag alone, without a physics query.
 */
#include "game/world/rooms/TriggerVolume.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/framework/core/LocalPlayerLink.h"

namespace Ostrel {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TriggerVolume>("Ostrel.TriggerVolume")
        .Base<engine::Behaviour>()
        .Field("_ExpectedItem", &TriggerVolume::_ExpectedItem);
    return true;
}();

}  // namespace

engine::GameObject* TriggerVolume::LocalPlayerObject() {
    auto* player = dynamic_cast<engine::Component*>(LocalPlayerLink::Get());
    return player != nullptr ? &player->GetGameObject() : nullptr;
}

engine::GameObject* TriggerVolume::ExpectedItem() const {
    if (engine::GameObject* item = _ExpectedItem.Get()) {
        return item;
    }
    return LocalPlayerObject();
}

std::vector<std::string> TriggerVolume::GetObjectStates() const {
    // The order follows the values of TriggerVolumeState, so an index into this list is a state
    // that CheckState accepts.
    return {"Inside", "Outside"};
}

bool TriggerVolume::CheckState(int state) const {
    switch (state) {
        case static_cast<int>(TriggerVolumeState::Inside):
            return inTrigger_;
        case static_cast<int>(TriggerVolumeState::Outside):
            return !inTrigger_;
        default:
            return false;
    }
}

void TriggerVolume::OnTriggerEnter(engine::Collider& other) {
    // Looked up anew at each event, so a local player that appears after the volume is still
    // recognised.
    const engine::GameObject* expected = ExpectedItem();
    if (expected == nullptr || &other.GetGameObject() != expected) {
        return;
    }
    // Set before the hook runs, so a subclass that asks InTrigger or CheckState there gets the new
    // state.
    inTrigger_ = true;
    OnTriggerEntered();
}

void TriggerVolume::OnTriggerExit(engine::Collider& other) {
    const engine::GameObject* expected = ExpectedItem();
    if (expected == nullptr || &other.GetGameObject() != expected) {
        return;
    }
    inTrigger_ = false;
    OnTriggerLeft();
}

}  // namespace Ostrel
