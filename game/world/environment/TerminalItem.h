#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"
#include "game/world/environment/ITerminal.h"

namespace Ostrel::Environment {

// The device end of a terminal link: every device a terminal switches (doors,
// cameras, lasers, turrets, gas traps) carries one and subscribes to it. The
// owning terminal raises OnTerminalInteracted(true) before its first frame,
// (false) when it is used, and the saved state again after a checkpoint
// restore. Main thread only.
class TerminalItem final : public engine::Behaviour, public GameSave::ISaved {
public:
    // true: device on; false: device off. Handlers run in the order added.
    engine::Event<bool> OnTerminalInteracted;
    // Saved; nothing sets it.
    bool _IsHacked = false;

    // The terminal that lists this item, or null (none lists it, or it was
    // destroyed). Set by that terminal when it is created.
    [[nodiscard]] ITerminal* OwniningTerminal() const;
    // `terminal` must be a component implementing ITerminal, or null.
    void SetOwniningTerminal(engine::Component* terminal);

    // The one way a device subscribes: `handler` is tied to `device` (it ends
    // when the device is destroyed) and, when the item already has its
    // terminal, is called at once with the terminal's current state, so a
    // device created after its terminal (or after the terminal was used)
    // starts in the right state whatever the order of creation. A device
    // created first receives the terminal's first "on" event instead.
    void Subscribe(const engine::Object& device, std::function<void(bool on)> handler);

    // Raises OnTerminalInteracted(on) when it has subscribers.
    void FireOnTerminalInteracted(bool on);

    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    engine::Ref<engine::Component> terminal_;
};

}  // namespace Ostrel::Environment
