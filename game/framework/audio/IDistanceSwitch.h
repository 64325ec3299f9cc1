#pragma once

namespace engine {
class Component;
}

// What a footstep detector needs of a distance switch (the world
// subsystem's DistanceDisabler): a component added to the list of those it
// switches off while the local player is far away. The switch is found on
// the detector's object or above it.
class IDistanceSwitch {
public:
    virtual ~IDistanceSwitch() = default;
    // Adds `component` to the switched components; the switch holds it by
    // reference and never owns it.
    virtual void AddSwitchedComponent(engine::Component& component) = 0;
};
