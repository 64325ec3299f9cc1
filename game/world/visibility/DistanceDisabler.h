#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/framework/audio/IDistanceSwitch.h"
#include "game/framework/save/ISaved.h"

namespace engine {
class Component;
class GameObject;
class Renderer;
}  // namespace engine

// Switches a device's scripts, renderers, child objects and a character's
// capsule off while the local player is far away, so that distant cameras,
// lasers and footstep detectors cost nothing.
//
// While enabled it is ticked through the RealTimeUpdater (in turn with the
// other registered callbacks, not necessarily every frame). A tick compares
// the squared distance between the local player and this object with
// Distance squared: strictly closer is "on", anything else (exactly Distance
// included) is "off". Only a change of that state switches anything:
// - every behaviour of `components` that is a script, that is not one of the
//   engine's own parts (a collider, renderer, animator listed there is left
//   alone), is enabled or disabled;
// - every renderer of `renderers` is enabled or disabled;
// - every object of `objects` is activated or deactivated;
// - the IColliderSwitch on this object, when there is one (the character's
//   collider controller), has its colliders switched.
// Entries destroyed meanwhile are skipped. Without a local player a tick
// keeps everything as it is. Disabled, it is not ticked and the parts keep
// their last state. It starts "on" with the parts as authored.
//
// Holds every listed part by reference and owns none. Main thread only.
class DistanceDisabler final : public engine::Behaviour,
                               public IDistanceSwitch,
                               public Ostrel::GameSave::ISaved {
public:
    // Metres; the switching distance.
    float Distance = 6;
    std::vector<engine::Ref<engine::Component>> components;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    std::vector<engine::Ref<engine::GameObject>> objects;

    // The state last switched to: true while the parts are on.
    [[nodiscard]] bool IsEnabled() const { return isEnabled_; }
    // Switches the parts to `status` when it differs from IsEnabled(). (The
    // component itself is switched with Behaviour::SetEnabled.)
    void SetPartsEnabled(bool status);
    // One tick: the local player's distance decides the state.
    void Tick();

    // IDistanceSwitch: adds `component` to `components` (once).
    void AddSwitchedComponent(engine::Component& component) override;

    void OnLoad() override {}
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SwitchComponents(bool status);

    bool isEnabled_ = true;
};
