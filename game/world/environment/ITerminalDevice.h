#pragma once

namespace Ostrel::Environment {

// What kind of security device a terminal switches, for the terminal's
// notification and sounds. Every device class that carries a TerminalItem
// implements it on the same object. Main thread only.
enum class TerminalDeviceKind { Camera, Laser, Door, Turret };

class ITerminalDevice {
public:
    virtual ~ITerminalDevice() = default;
    [[nodiscard]] virtual TerminalDeviceKind DeviceKind() const = 0;
};

}  // namespace Ostrel::Environment
