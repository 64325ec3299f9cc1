#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Ostrel::Events {

// One typed multicast event of the events hub. Handlers run in the order
// they were added, over the list as it stood when Invoke began: handlers
// added or removed by a handler take effect from the next Invoke. A handler
// that throws stops the rest of that Invoke and the exception reaches the
// raiser.
//
// A handler is an object and a member function, or a callable tied to an
// owner object. Either way a handler whose object was destroyed is never
// called again, so no handler outlives its subscriber, whether or not the
// subscriber unsubscribed. The same handler added twice runs twice; Remove
// takes away the last equal one.
template <class... Args>
class SharedEvent {
public:
    using Handler = std::function<void(Args...)>;

    template <class T>
    SharedEvent& Add(T* target, void (T::*method)(Args...)) {
        Listeners.Add(target, method);
        return *this;
    }
    // A callable tied to `owner`; removed again by the returned id.
    engine::EventSubscription Add(const engine::Object& owner, Handler handler) {
        return Listeners.Add(owner, std::move(handler));
    }

    // Removes the last handler equal to (target, method); nothing when none.
    template <class T>
    SharedEvent& Remove(T* target, void (T::*method)(Args...)) {
        Listeners.Remove(target, method);
        return *this;
    }
    SharedEvent& Remove(engine::EventSubscription subscription) {
        Listeners.Remove(subscription);
        return *this;
    }

    void Invoke(Args... args) { Listeners.Invoke(args...); }

    // Handlers whose subscriber still lives.
    [[nodiscard]] std::size_t Count() const { return Listeners.Count(); }

    engine::Event<Args...> Listeners;
};

}  // namespace Ostrel::Events
