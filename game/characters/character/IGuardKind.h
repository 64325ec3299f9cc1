#pragma once

namespace Ostrel {

// The appearance type of a guard, as the character controller asks it: the
// guard layer is built after the characters, and its guard type component
// implements this. A character without one is no guard.
class IGuardKind {
public:
    virtual ~IGuardKind() = default;
    // The guard's type is the zombie one ("Zomby" among the guard
    // configuration's type names).
    [[nodiscard]] virtual bool IsZombie() const = 0;
};

}  // namespace Ostrel
