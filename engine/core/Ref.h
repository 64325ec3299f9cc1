#pragma once

#include <compare>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

// Throws RefGoneError naming the type: reaching through a Ref whose object is
// gone is a programming error that must not read freed memory.
[[noreturn]] void ThrowRefGone(const std::type_info& type);

// Thrown by Ref<T>::operator* and operator-> on an empty ref or one whose
// object was destroyed; the message names T. The world's lifecycle calls
// catch it like any other exception and log it with the component's name.
class RefGoneError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A non-owning reference to an engine object that reads as empty once the
// object is destroyed. Cheap to copy (two integers), comparable, hashable.
// Holding a Ref never keeps an object alive.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : handle_(target ? target->Handle() : ObjectHandle{}) {}
    Ref(T& target) : handle_(target.Handle()) {}

    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : handle_(other.Handle()) {}

    // The target, or null once it was destroyed.
    [[nodiscard]] T* Get() const {
        // Checked here rather than on the class so a type can hold a Ref to
        // itself while it is still being declared.
        static_assert(std::is_base_of_v<Object, T>, "Ref<T> needs an engine object type");
        return static_cast<T*>(ObjectRegistry::Resolve(handle_));
    }
    [[nodiscard]] bool IsAlive() const { return Get() != nullptr; }
    explicit operator bool() const { return IsAlive(); }
    // The live target; RefGoneError (naming T) when the ref is empty or the
    // object is gone. Test with IsAlive() or use Get() where absence is normal.
    T* operator->() const { return &**this; }
    T& operator*() const {
        T* target = Get();
        if (target == nullptr) {
            ThrowRefGone(typeid(T));
        }
        return *target;
    }

    void Reset() { handle_ = {}; }
    [[nodiscard]] ObjectHandle Handle() const { return handle_; }

    // Two refs are equal when they were made from the same object, whether or
    // not it still lives; an empty ref equals a ref to a destroyed object only
    // through IsAlive(), as with the engine's other "reads as empty" values.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return handle_ == other.Handle();
    }
    template <class U>
    auto operator<=>(const Ref<U>& other) const {
        return handle_ <=> other.Handle();
    }
    bool operator==(const T* other) const { return Get() == other; }

private:
    ObjectHandle handle_;
};

// A ref to the same object viewed as another type, empty when the object is
// not of that type (or is gone).
template <class To, class From>
[[nodiscard]] Ref<To> RefCast(const Ref<From>& from) {
    return Ref<To>(dynamic_cast<To*>(from.Get()));
}

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    std::size_t operator()(const engine::Ref<T>& r) const noexcept {
        return std::hash<engine::ObjectHandle>{}(r.Handle());
    }
};
