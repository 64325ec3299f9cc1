/*
 * Turns the player's distance into one on/off state and passes each change of it to the listed
 * parts. The RealTimeUpdater calls Tick between OnEnable and OnDisable, Tick measures the
 * distance, and SetPartsEnabled compares the result with the last state before it touches
 * anything. Scripts are switched first, then renderers, objects and the collider switch.
 */
#include "game/world/visibility/DistanceDisabler.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <typeinfo>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/render/Renderer.h"
#include "game/framework/app/RealTimeUpdater.h"
#include "game/framework/core/LocalPlayerLink.h"
#include "game/world/visibility/IColliderSwitch.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<DistanceDisabler>("DistanceDisabler")
        .Base<engine::Behaviour>()
        .Field("Distance", &DistanceDisabler::Distance)
        .Field("components", &DistanceDisabler::components)
        .Field("renderers", &DistanceDisabler::renderers)
        .Field("objects", &DistanceDisabler::objects);
    return true;
}();

// The behaviour when `component` is a script: a behaviour of the game, not
// one of the engine's own parts; else null.
engine::Behaviour* AsScript(engine::Component& component) {
    // typeid on the reference gives the type of the actual object, so a game class derived from an
    // engine behaviour counts as a script, while the engine's own classes are told by their
    // namespace.
    auto* behaviour = dynamic_cast<engine::Behaviour*>(&component);
    if (behaviour == nullptr ||
        std::string_view(engine::QualifiedTypeName(typeid(component))).starts_with("engine::")) {
        return nullptr;
    }
    return behaviour;
}

}  // namespace

void DistanceDisabler::OnEnable() {
    RealTimeUpdater::Register(this, &DistanceDisabler::Tick);
}

void DistanceDisabler::OnDisable() {
    // Must name the same object and method as the registration in OnEnable.
    RealTimeUpdater::UnRegister(this, &DistanceDisabler::Tick);
}

void DistanceDisabler::Tick() {
    const std::optional<engine::Vector3> player = LocalPlayerLink::Position();
    if (!player) {
        return;
    }
    const float sqrDistance = Distance * Distance;
    // With Distance 6 the limit is 36: a player 5 metres off gives 25 and switches on, one 7
    // metres off gives 49 and switches off.
    SetPartsEnabled((*player - GetTransform().Position()).SqrMagnitude() < sqrDistance);
}

void DistanceDisabler::SetPartsEnabled(bool status) {
    // Keeps the ticks cheap, and leaves alone a part that other code switched since the last
    // change.
    if (status == isEnabled_) {
        return;
    }
    SwitchComponents(status);
    for (const engine::Ref<engine::Renderer>& renderer : renderers) {
        if (engine::Renderer* live = renderer.Get()) {
            live->SetEnabled(status);
        }
    }
    for (const engine::Ref<engine::GameObject>& object : objects) {
        if (engine::GameObject* live = object.Get()) {
            live->SetActive(status);
        }
    }
    // Looked up at each change rather than kept, so no pointer to the switch can go stale.
    if (auto* colliders = GetComponent<Ostrel::Environment::IColliderSwitch>()) {
        if (status) {
            colliders->EnableColliders();
        } else {
            colliders->DisableColliders();
        }
    }
    // Recorded only after the parts are switched, so IsEnabled still gives the old state to code
    // that runs during the switching.
    isEnabled_ = status;
}

void DistanceDisabler::SwitchComponents(bool status) {
    for (const engine::Ref<engine::Component>& component : components) {
        engine::Component* live = component.Get();
        if (engine::Behaviour* script = live != nullptr ? AsScript(*live) : nullptr) {
            script->SetEnabled(status);
        }
    }
}

void DistanceDisabler::AddSwitchedComponent(engine::Component& component) {
    const engine::Ref<engine::Component> added(component);
    // Equal references are added once. The new entry is not switched here: added while the parts
    // are off, it keeps its own state until the next change.
    if (std::find(components.begin(), components.end(), added) == components.end()) {
        components.push_back(added);
    }
}
