#pragma once

namespace Ostrel::Character::Interaction {

// A hologram class component (the see-through view's classification of an
// object, built with that view): a used terminal moves the ones among its
// children to the class All, so that it no longer shows as a terminal.
// Main thread only.
class IHologramClass {
public:
    virtual ~IHologramClass() = default;
    virtual void SetFirstClassAll() = 0;
};

}  // namespace Ostrel::Character::Interaction
