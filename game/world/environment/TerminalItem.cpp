/*
 * Registers the device end of a terminal link and passes the terminal's on/off signal to the
 * subscribed devices. The owner is kept as a component reference and cast to ITerminal at each
 * request, so with no owner set the answer is null.
 */
#include "game/world/environment/TerminalItem.h"

#include <utility>

#include "engine/assets/TypeRegistry.h"

namespace Ostrel::Environment {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TerminalItem>("Ostrel.Environment.TerminalItem")
        .Base<engine::Behaviour>()
        .Field("_IsHacked", &TerminalItem::_IsHacked, engine::kSaved);
    return true;
}();

}  // namespace

ITerminal* TerminalItem::OwniningTerminal() const {
    return dynamic_cast<ITerminal*>(terminal_.Get());
}

void TerminalItem::SetOwniningTerminal(engine::Component* terminal) {
    terminal_ = terminal != nullptr ? engine::Ref<engine::Component>(*terminal)
                                    : engine::Ref<engine::Component>();
}

void TerminalItem::Subscribe(const engine::Object& device, std::function<void(bool on)> handler) {
    OnTerminalInteracted.Add(device, handler);
    // The handler can run here, before Subscribe returns, so whatever it uses must be ready before
    // the call.
    if (const ITerminal* terminal = OwniningTerminal()) {
        handler(terminal->IsOn());
    }
}

void TerminalItem::FireOnTerminalInteracted(bool on) {
    if (!OnTerminalInteracted.IsEmpty()) {
        OnTerminalInteracted.Invoke(on);
    }
}

}  // namespace Ostrel::Environment
