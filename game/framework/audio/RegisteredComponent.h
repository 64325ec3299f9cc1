#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// One scene component registered as the provider of an interface `I` that
// a later subsystem implements (the room map, the local player, the noise
// carrier). The registration is a Ref, so it reads as empty once the
// provider is destroyed; a component that does not implement `I` is never
// returned. Main thread only.
template <class I>
class RegisteredComponent {
public:
    RegisteredComponent() = delete;

    // The registered provider, or null (none registered, or destroyed).
    [[nodiscard]] static I* Get() {
        engine::Component* component = Held().Get();
        return component != nullptr ? dynamic_cast<I*>(component) : nullptr;
    }
    // The provider's component, or null.
    [[nodiscard]] static engine::Component* Component() { return Held().Get(); }
    // Registers `component` (null clears the registration).
    static void Set(engine::Component* component) {
        Held() = engine::Ref<engine::Component>(component);
    }

private:
    static engine::Ref<engine::Component>& Held() {
        static engine::Ref<engine::Component> held;
        return held;
    }
};
