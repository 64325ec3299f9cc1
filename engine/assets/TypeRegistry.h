#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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
    // A std::vector field stored in binary object graphs as an array, not a list.
    kStoredAsArray = 1u << 2,
    // Declared private: subclasses do not see it (stored members of a derived
    // type leave out a base's private ones).
    kPrivate = 1u << 3,
    // Never part of a stored form (binary object graphs, checkpoint members),
    // whatever the filter: for a field that cannot be stored, such as a
    // reference to a scene object, in a type whose other fields are.
    kNotStored = 1u << 4,
};

// The values a number field accepts from authored JSON, both ends included.
struct FieldRange {
    double min;
    double max;
};

struct FieldDescription {
    std::string name;
    const ValueType* type;
    std::uint32_t flags;
    // The field inside an object of exactly the type that declares it. A
    // static field ignores the owner.
    std::function<void*(void* owner)> address;
    bool isStatic = false;
    // Set for counts and sizes that drive an allocation: an authored value
    // outside it is a warning and the field keeps its value.
    std::optional<FieldRange> range = std::nullopt;
};

// A value reached through a getter and, when writable, a setter. Both take
// the owner as an object of exactly the declaring type.
struct PropertyDescription {
    std::string name;
    const ValueType* type;
    std::uint32_t flags;
    // Copies the current value into `out`, a value of `type`.
    std::function<void(const void* owner, void* out)> get;
    // Sets the value from `in`; empty for a property without a setter.
    std::function<void(void* owner, const void* in)> set;

    [[nodiscard]] bool CanWrite() const { return static_cast<bool>(set); }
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
    // Every property, the bases' first, each with the owner in the view of
    // the type that declares it.
    void ForEachProperty(void* object,
                         const std::function<void(const PropertyDescription&, void*)>& visit) const;
    // The property of that name here or in a base, or null.
    [[nodiscard]] const PropertyDescription* FindProperty(std::string_view name) const;
    // The same property and the view of `object` (an object of exactly this
    // type) that its functions take; {null, null} when no such property.
    struct PropertyAt {
        const PropertyDescription* property = nullptr;
        void* owner = nullptr;
    };
    [[nodiscard]] PropertyAt LocateProperty(std::string_view name, void* object) const;
    // `object` (exactly this type) in the view of the base type; null when
    // the type has no registered base.
    [[nodiscard]] void* AsBase(void* object) const {
        return upcast_ != nullptr && Base() != nullptr ? upcast_(object) : nullptr;
    }

    // Filled in by RegisterType and TypeBuilder.
    std::vector<FieldDescription> fields_;
    std::vector<PropertyDescription> properties_;
    std::string name_;
    std::type_index cppType_ = typeid(void);
    std::type_index baseType_ = typeid(void);
    void* (*upcast_)(void*) = nullptr;
    std::function<std::unique_ptr<Component>()> makeComponent_;
    std::function<std::shared_ptr<Asset>()> makeAsset_;
    // Run after the fields of an object of exactly this type were read from
    // JSON (ReadFields), to restore what the fields alone cannot promise, such
    // as keys kept in time order. Problems go to `warn`, which names the file.
    std::function<void(void* object, const std::function<void(std::string_view)>& warn)> afterRead_;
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

    // Bounds the authored values of the field declared last (see FieldRange).
    TypeBuilder& Range(double min, double max) {
        if (!d_.fields_.empty()) {
            d_.fields_.back().range = FieldRange{min, max};
        }
        return *this;
    }

    // A static member variable, listed with the type's fields.
    template <class M>
    TypeBuilder& StaticField(std::string name, M* variable, std::uint32_t flags = kAuthored) {
        FieldDescription field{std::move(name), &ValueTypeOf<M>(), flags,
                               [variable](void*) -> void* { return variable; }};
        field.isStatic = true;
        d_.fields_.push_back(std::move(field));
        return *this;
    }

    // A read-only property: `R (T::*)() const`, R a value or a const reference.
    template <class R>
    TypeBuilder& Property(std::string name, R (T::*getter)() const,
                          std::uint32_t flags = kAuthored) {
        using M = std::remove_cvref_t<R>;
        d_.properties_.push_back(PropertyDescription{
            std::move(name), &ValueTypeOf<M>(), flags, MakeGetter<M>(getter), {}});
        return *this;
    }

    // A property with a setter `void (T::*)(P)`, P a value or a const reference.
    template <class R, class P>
    TypeBuilder& Property(std::string name, R (T::*getter)() const, void (T::*setter)(P),
                          std::uint32_t flags = kAuthored) {
        using M = std::remove_cvref_t<R>;
        static_assert(std::is_same_v<M, std::remove_cvref_t<P>>,
                      "a property's getter and setter take the same type");
        d_.properties_.push_back(
            PropertyDescription{std::move(name), &ValueTypeOf<M>(), flags, MakeGetter<M>(getter),
                                [setter](void* owner, const void* in) {
                                    (static_cast<T*>(owner)->*setter)(*static_cast<const M*>(in));
                                }});
        return *this;
    }

    // A check run after each JSON read of an object of the type; see
    // TypeDescription::afterRead_.
    TypeBuilder& AfterRead(void (*check)(T& object,
                                         const std::function<void(std::string_view)>& warn)) {
        d_.afterRead_ = [check](void* object, const std::function<void(std::string_view)>& warn) {
            check(*static_cast<T*>(object), warn);
        };
        return *this;
    }

private:
    template <class M, class G>
    static std::function<void(const void*, void*)> MakeGetter(G getter) {
        return [getter](const void* owner, void* out) {
            *static_cast<M*>(out) = (static_cast<const T*>(owner)->*getter)();
        };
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
