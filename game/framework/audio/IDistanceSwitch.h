#pragma once

namespace engine {
class Component;
}

// What a footstep detector needs of a distance switch, which the world
// subsystem's distance disabler is to implement: a component added to the
// list of those it switches off while the local player is far away. This is
// an interface, not a seam: the switch is found on the detector's object or
// above it, and without one the detector stays on.
class IDistanceSwitch {
public:
    virtual ~IDistanceSwitch() = default;
    // Adds `component` to the switched components; the switch holds it by
    // reference and never owns it.
    virtual void AddSwitchedComponent(engine::Component& component) = 0;
};
