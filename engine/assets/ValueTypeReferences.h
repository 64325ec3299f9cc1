#pragma once

// How the reflection reads and assigns references: Ref<T> to a scene object
// or component, and std::shared_ptr<T> to an asset. Part of ValueType.h, which
// includes it once ValueType is complete; include ValueType.h, not this.

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/assets/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace engine::detail {

// Fills the ObjectRef or ComponentRef side of `t` for T = Ref<Target>. Assigning
// accepts the target itself, an object for a component field (its component of
// the field's type) and a component for an object field (its object); anything
// else is refused (false) and leaves the reference as it was.
template <class T>
void DescribeReference(ValueType& t) {
    using Target = std::remove_cvref_t<decltype(*std::declval<T>().Get())>;
    t.kind = std::is_same_v<Target, GameObject> ? ValueKind::ObjectRef : ValueKind::ComponentRef;
    t.cppType = typeid(Target);
    t.name = std::is_same_v<Target, GameObject> ? "object reference" : "component reference";
    t.refGet = [](const void* v) -> Object* { return static_cast<const T*>(v)->Get(); };
    t.refAssign = [](void* v, Object* target) {
        T& ref = *static_cast<T*>(v);
        if (target == nullptr) {
            ref.Reset();
            return true;
        }
        if (auto* typed = dynamic_cast<Target*>(target)) {
            ref = T(typed);
            return true;
        }
        if constexpr (std::is_base_of_v<Component, Target>) {
            // An object given for a component field means that object's component.
            if (auto* object = dynamic_cast<GameObject*>(target)) {
                if (auto* c = object->GetComponent<Target>()) {
                    ref = T(c);
                    return true;
                }
            }
        }
        if constexpr (std::is_same_v<Target, GameObject>) {
            if (auto* c = dynamic_cast<Component*>(target)) {
                ref = T(&c->GetGameObject());
                return true;
            }
        }
        return false;
    };
}

// Fills the AssetRef side of `t` for T = std::shared_ptr<Target>. Assigning an
// asset of another type is refused (false) and leaves the pointer as it was.
template <class T>
void DescribeAsset(ValueType& t) {
    using Target = typename T::element_type;
    static_assert(std::is_base_of_v<Asset, Target>, "shared fields must hold assets");
    t.kind = ValueKind::AssetRef, t.name = "asset";
    t.assetGet = [](const void* v) -> std::shared_ptr<Asset> { return *static_cast<const T*>(v); };
    t.assetAssign = [](void* v, const std::shared_ptr<Asset>& a) {
        auto typed = std::dynamic_pointer_cast<Target>(a);
        if (a && !typed) {
            return false;
        }
        *static_cast<T*>(v) = std::move(typed);
        return true;
    };
}

}  // namespace engine::detail
