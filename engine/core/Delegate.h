#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/MethodKey.h"
#include "engine/core/Object.h"

namespace engine {

// A callback with an identity, so that it can be registered somewhere and
// removed again by an equal delegate, and with an optional owner whose
// destruction ends it:
// - an object and a member function: equal to every delegate made from the
//   same pair; tied to the object when it is an engine object;
// - a plain callable: equal only to its own copies; tied to `owner` when
//   one is given.
// A delegate whose owner was destroyed reads as not alive and calling it
// does nothing, so a registry that keeps delegates never calls into a dead
// object. Copies keep the identity. Main thread only, like the objects it
// refers to.
template <class... Args>
class Delegate {
public:
    using Function = std::function<void(Args...)>;

    Delegate() = default;
    explicit Delegate(Function fn) : fn_(std::move(fn)), id_(NextId()) {}
    Delegate(const Object& owner, Function fn)
        : fn_(std::move(fn)), id_(NextId()), owner_(owner.Handle()) {}

    template <class T>
    Delegate(T* target, void (T::*method)(Args...))
        : fn_([target, method](Args... args) { (target->*method)(args...); }),
          target_(target),
          method_(detail::KeyOfMethod(method)) {
        if constexpr (std::is_base_of_v<Object, T>) {
            owner_ = target->Handle();
        }
    }

    // No callable at all (default-made).
    [[nodiscard]] bool IsEmpty() const { return !fn_; }
    // A callable whose owner, if it has one, still lives.
    [[nodiscard]] bool IsAlive() const {
        return fn_ && (owner_.IsEmpty() || ObjectRegistry::Resolve(owner_) != nullptr);
    }
    // True when the delegate is tied to an object.
    [[nodiscard]] bool HasOwner() const { return !owner_.IsEmpty(); }

    // Calls the callable when alive; false (nothing called) otherwise.
    // Exceptions of the callable pass through.
    bool Invoke(Args... args) const {
        if (!IsAlive()) {
            return false;
        }
        fn_(args...);
        return true;
    }
    bool operator()(Args... args) const { return Invoke(args...); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a.IsEmpty() || b.IsEmpty()) {
            return a.IsEmpty() && b.IsEmpty();
        }
        if (a.target_ != nullptr || b.target_ != nullptr) {
            return a.target_ == b.target_ && a.method_ == b.method_;
        }
        return a.id_ == b.id_;
    }

private:
    using MethodKey = detail::MethodKey;

    static std::uint64_t NextId() {
        static std::uint64_t last = 0;
        return ++last;
    }

    Function fn_;
    const void* target_ = nullptr;
    MethodKey method_{};
    std::uint64_t id_ = 0;
    ObjectHandle owner_;
};

}  // namespace engine
