#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/assets/ValueType.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

enum class PropertyBindResult : std::uint8_t {
    Bound,
    NoComponent,  // the object has no component of that registered type
    NoMember,     // the component's type has no property or field of that name
    WrongType,    // the member's type does not convert to the variable's
};

// Live access to one member of one component: a reflected property (getter
// and optional setter) or, when the type has no property of that name, a
// reflected field. The component is held by Ref: once it is destroyed the
// access reads as unbound and every read and write answers false.
class PropertyAccess {
public:
    // Finds the first component of `owner` whose registered type is or
    // derives from `componentType`, then its member `member` (properties
    // before fields).
    [[nodiscard]] PropertyBindResult Bind(GameObject& owner, std::string_view componentType,
                                          std::string_view member);
    void Clear();
    // Refuses writes from now on (a member whose type converts only one way).
    void ForbidWrite() { writable_ = false; }

    // Bound, and the component still exists.
    [[nodiscard]] bool IsLive() const { return type_ != nullptr && target_.IsAlive(); }
    [[nodiscard]] bool CanWrite() const { return writable_; }
    // The member's type; null when unbound.
    [[nodiscard]] const ValueType* Type() const { return type_; }

    // Reads the member into `out` (a value of `type`).
    [[nodiscard]] bool Read(const ValueType& type, void* out) const;
    // Writes `in` (a value of `type`) into the member.
    [[nodiscard]] bool Write(const ValueType& type, const void* in) const;

    // The same for a member of exactly type T (any T, lists included).
    template <class T>
    [[nodiscard]] bool ReadExact(T& out) const {
        if (!IsLive()) {
            return false;
        }
        if (field_ != nullptr) {
            out = *static_cast<const T*>(field_);
            return true;
        }
        property_->get(owner_, &out);
        return true;
    }
    template <class T>
    [[nodiscard]] bool WriteExact(const T& in) const {
        if (!IsLive() || !writable_) {
            return false;
        }
        if (field_ != nullptr) {
            *static_cast<T*>(field_) = in;
            return true;
        }
        property_->set(owner_, &in);
        return true;
    }

private:
    Ref<Component> target_;
    const ValueType* type_ = nullptr;
    // Addresses inside the component, valid while target_ lives: components
    // never move.
    void* field_ = nullptr;
    const PropertyDescription* property_ = nullptr;
    void* owner_ = nullptr;
    bool writable_ = false;
};

}  // namespace engine
