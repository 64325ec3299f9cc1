#pragma once

#include "engine/core/math/Color.h"

namespace Ostrel::Environment {

// A hacking terminal as the devices it switches see it. The devices live in
// the world, which is built before the characters where the terminal is, so
// the contract lives here and the terminal implements it. Main thread only.
class ITerminal {
public:
    virtual ~ITerminal() = default;
    // True until the terminal has been used (then false for good).
    [[nodiscard]] virtual bool IsOn() const = 0;
    // The terminal's colour, shown on its devices' markers.
    [[nodiscard]] virtual engine::Color TerminalColor() const = 0;
};

}  // namespace Ostrel::Environment
