#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/ValueType.h"
#include "engine/core/Component.h"

namespace engine {

// What a field is for: loaded from authored scenes and templates, and/or
// written into checkpoints.
enum FieldFlags : std::uint32_t {
    kAuthored = 1u << 0,
    kSaved = 1u << 1,
};

struct FieldDescription {
    std::string name;
    const ValueType* type;
    std::uint32_t flags;
    // The field inside an object of exactly the type that declares it.
    std::function<void*(void* owner)> address;
};

// A value read, and perhaps written, through member functions rather than
// a field: a getter and an optional setter.
struct PropertyDescription {
    std::string name;
    const ValueType* type;
    // Hands the current value (a value of `type`) to `use`. `owner` points
    // to an object of exactly the type that declares the property.
    std::function<void(void* owner, const std::function<void(const void* value)>& use)> get;
    // Makes a default value of `type`, lets `fill` set it and passes it to
    // the setter. Empty for a read-only property.
    std::function<void(void* owner, const std::function<void(void* value)>& fill)> set;

    [[nodiscard]] bool IsReadOnly() const { return !set; }
};

// Enum names for text files; values without a name are read and written
// as numbers.
struct EnumDescription {
    std::string name;
    std::vector<std::pair<std::string, std::int64_t>> values;

    [[nodiscard]] const std::string* NameOf(std::int64_t value) const;
    [[nodiscard]] const std::int64_t* ValueOf(std::string_view name) const;
};

// One reflected type: its full name ("Ostrel.CharacterController"; nested
// types joined by "+"), its base (for is-a tests by name), how to make one,
// and its fields. Registered once, beside the type, at start-up.
class TypeDescription {
public:
    [[nodiscard]] const std::string& Name() const { return name_; }
    [[nodiscard]] std::type_index CppType() const { return cppType_; }
    [[nodiscard]] const TypeDescription* Base() const;
    // The type itself or one of its bases is named `typeName`.
    [[nodiscard]] bool IsA(std::string_view typeName) const;

    [[nodiscard]] bool IsComponent() const { return static_cast<bool>(makeComponent_); }
    [[nodiscard]] bool IsAsset() const { return static_cast<bool>(makeAsset_); }
    // Null when the type is not a component or cannot be made (abstract).
    [[nodiscard]] std::unique_ptr<Component> MakeComponent() const {
        return makeComponent_ ? makeComponent_() : nullptr;
    }
    [[nodiscard]] std::shared_ptr<Asset> MakeAsset() const {
        return makeAsset_ ? makeAsset_() : nullptr;
    }

    // Only this type's own fields, in declaration order.
    [[nodiscard]] const std::vector<FieldDescription>& OwnFields() const { return fields_; }
    // Every field, the bases' first, each with its address in `object`
    // (which points to an object of exactly this type).
    void ForEachField(void* object,
                      const std::function<void(const FieldDescription&, void*)>& visit) const;
    // The field of that name here or in a base, or null.
    [[nodiscard]] const FieldDescription* FindField(std::string_view name) const;
    // The same field and its address in `object` (an object of exactly this
    // type); {null, null} when no such field exists.
    struct FieldAt {
        const FieldDescription* field = nullptr;
        void* address = nullptr;
    };
    [[nodiscard]] FieldAt LocateField(std::string_view name, void* object) const;

    // Only this type's own properties, in declaration order.
    [[nodiscard]] const std::vector<PropertyDescription>& OwnProperties() const {
        return properties_;
    }
    // The property of that name here or in a base, or null.
    [[nodiscard]] const PropertyDescription* FindProperty(std::string_view name) const;
    // The same property and the view of `object` (an object of exactly this
    // type) that its functions take; {null, null} when no such property.
    struct PropertyAt {
        const PropertyDescription* property = nullptr;
        void* owner = nullptr;
    };
    [[nodiscard]] PropertyAt LocateProperty(std::string_view name, void* object) const;

    // Filled in by RegisterType and TypeBuilder.
    std::vector<FieldDescription> fields_;
    std::vector<PropertyDescription> properties_;
    std::string name_;
    std::type_index cppType_ = typeid(void);
    std::type_index baseType_ = typeid(void);
    void* (*upcast_)(void*) = nullptr;
    std::function<std::unique_ptr<Component>()> makeComponent_;
    std::function<std::shared_ptr<Asset>()> makeAsset_;
};

// Every reflected type and enum of the run.
class TypeRegistry {
public:
    static TypeDescription& Add(std::string name, std::type_index cppType);
    static void AddEnum(std::type_index cppType, EnumDescription description);

    [[nodiscard]] static const TypeDescription* Find(std::string_view name);
    [[nodiscard]] static const TypeDescription* Find(std::type_index cppType);
    // The description of an object's dynamic type, or null when unregistered.
    [[nodiscard]] static const TypeDescription* FindFor(const Object& object);
    [[nodiscard]] static const EnumDescription* FindEnum(std::type_index cppType);
    [[nodiscard]] static std::vector<const TypeDescription*> All();
};

// Fluent registration of a type:
//
//   namespace {
//   const bool registered = [] {
//       RegisterType<Door>("Ostrel.Environment.Doors.Door")
//           .Base<Behaviour>()
//           .Field("Key", &Door::Key)
//           .Field("IsOpen", &Door::IsOpen, kAuthored | kSaved);
//       return true;
//   }();
//   }
//
// Components and assets that can be default-constructed get a factory.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeDescription& description) : d_(description) {}

    template <class B>
    TypeBuilder& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base<B>: B must be a base of the type");
        d_.baseType_ = typeid(B);
        d_.upcast_ = [](void* self) -> void* { return static_cast<B*>(static_cast<T*>(self)); };
        return *this;
    }

    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, std::uint32_t flags = kAuthored) {
        d_.fields_.push_back(FieldDescription{
            std::move(name), &ValueTypeOf<M>(), flags,
            [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); }});
        return *this;
    }

    // A property through a getter (`V Get() const` or `const V& Get() const`)
    // alone, which makes it read-only, or with a setter taking the getter's
    // value type (`void Set(V)` or `void Set(const V&)`).
    template <class G>
    TypeBuilder& Property(std::string name, G getter) {
        return AddProperty(std::move(name), getter, nullptr);
    }
    template <class G, class S>
    TypeBuilder& Property(std::string name, G getter, S setter) {
        return AddProperty(std::move(name), getter, setter);
    }

private:
    template <class G, class S>
    TypeBuilder& AddProperty(std::string name, G getter, S setter) {
        static_assert(std::is_invocable_v<G, T&>, "Property: the getter must be a member of T");
        using V = std::remove_cvref_t<std::invoke_result_t<G, T&>>;
        PropertyDescription p{std::move(name), &ValueTypeOf<V>(), {}, {}};
        p.get = [getter](void* owner, const std::function<void(const void*)>& use) {
            decltype(auto) value = std::invoke(getter, *static_cast<T*>(owner));
            use(&value);
        };
        if constexpr (!std::is_null_pointer_v<S>) {
            static_assert(std::is_invocable_v<S, T&, V>,
                          "Property: the setter must take the value");
            p.set = [setter](void* owner, const std::function<void(void*)>& fill) {
                V value{};
                fill(&value);
                std::invoke(setter, *static_cast<T*>(owner), std::move(value));
            };
        }
        d_.properties_.push_back(std::move(p));
        return *this;
    }

    TypeDescription& d_;
};

template <class T>
TypeBuilder<T> RegisterType(std::string name) {
    TypeDescription& d = TypeRegistry::Add(std::move(name), typeid(T));
    if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>) {
        d.makeComponent_ = [] { return std::make_unique<T>(); };
    }
    if constexpr (std::is_base_of_v<Asset, T> && std::is_default_constructible_v<T> &&
                  !std::is_abstract_v<T>) {
        d.makeAsset_ = [] { return std::make_shared<T>(); };
    }
    return TypeBuilder<T>(d);
}

template <class E>
void RegisterEnum(std::string name, std::vector<std::pair<std::string, std::int64_t>> values) {
    static_assert(std::is_enum_v<E>);
    TypeRegistry::AddEnum(typeid(E), EnumDescription{std::move(name), std::move(values)});
}

// The most-derived address of a reflected object and its description.
struct Described {
    const TypeDescription* type = nullptr;
    void* address = nullptr;
};
template <class T>
[[nodiscard]] Described Describe(T& value) {
    if constexpr (std::is_polymorphic_v<T>) {
        void* self = dynamic_cast<void*>(&value);
        return {TypeRegistry::Find(typeid(value)), self};
    } else {
        return {TypeRegistry::Find(typeid(T)), &value};
    }
}

}  // namespace engine
