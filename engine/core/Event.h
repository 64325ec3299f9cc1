#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/MethodKey.h"
#include "engine/core/Object.h"

namespace engine {

// Identifies one subscription; returned by Add, accepted by Remove.
using EventSubscription = std::uint64_t;

// A multicast event. Handlers run in the order they were added, over a
// snapshot of the list taken when Invoke starts: a handler added during an
// invoke first runs on the next one, and one removed during an invoke still
// runs in it. A handler that throws stops the rest of that invoke.
//
// Handlers have an identity so that they can be removed again:
// - an object and a member function (removing removes the last equal pair);
// - a plain callable, removed by the subscription id that Add returned.
// A handler may be tied to an owner object: it ends by itself when the
// owner is destroyed (a member-function handler on an engine object is
// tied to that object automatically).
template <class... Args>
class Event {
public:
    using Function = std::function<void(Args...)>;

    EventSubscription Add(Function fn) { return Push(std::move(fn), nullptr, {}, {}); }

    EventSubscription Add(const Object& owner, Function fn) {
        return Push(std::move(fn), nullptr, {}, owner.Handle());
    }

    template <class T>
    EventSubscription Add(T* target, void (T::*method)(Args...)) {
        ObjectHandle owner;
        if constexpr (std::is_base_of_v<Object, T>) {
            owner = target->Handle();
        }
        return Push([target, method](Args... args) { (target->*method)(args...); }, target,
                    detail::KeyOfMethod(method), owner);
    }

    template <class T>
    bool Remove(T* target, void (T::*method)(Args...)) {
        const MethodKey key = detail::KeyOfMethod(method);
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
            if ((*it)->target == target && (*it)->method == key) {
                handlers_.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    bool Remove(EventSubscription id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if ((*it)->id == id) {
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }

    void Invoke(Args... args) {
        if (handlers_.empty()) {
            return;
        }
        const std::vector<std::shared_ptr<Handler>> snapshot = handlers_;
        bool anyExpired = false;
        for (const auto& handler : snapshot) {
            if (handler->IsExpired()) {
                anyExpired = true;
                continue;
            }
            handler->fn(args...);
        }
        if (anyExpired) {
            DropExpired();
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    void Clear() { handlers_.clear(); }
    // Handlers whose owner still lives.
    [[nodiscard]] std::size_t Count() const {
        std::size_t n = 0;
        for (const auto& h : handlers_) {
            n += h->IsExpired() ? 0 : 1;
        }
        return n;
    }
    [[nodiscard]] bool IsEmpty() const { return Count() == 0; }

private:
    using MethodKey = detail::MethodKey;

    struct Handler {
        EventSubscription id;
        Function fn;
        const void* target;
        MethodKey method;
        ObjectHandle owner;

        [[nodiscard]] bool IsExpired() const {
            return !owner.IsEmpty() && ObjectRegistry::Resolve(owner) == nullptr;
        }
    };

    EventSubscription Push(Function fn, const void* target, MethodKey key, ObjectHandle owner) {
        const EventSubscription id = ++lastId_;
        handlers_.push_back(
            std::make_shared<Handler>(Handler{id, std::move(fn), target, key, owner}));
        return id;
    }

    void DropExpired() {
        std::erase_if(handlers_, [](const auto& h) { return h->IsExpired(); });
    }

    std::vector<std::shared_ptr<Handler>> handlers_;
    EventSubscription lastId_ = 0;
};

}  // namespace engine
