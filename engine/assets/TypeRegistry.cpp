/*
 * Keeps the run's table of reflected types and enums, and answers lookups by name or by C++ type.
 * Registration goes through Add, which hands back an empty description for the caller to fill in.
 * Queries on a description then climb from the type to its bases, each step being a fresh registry
 * lookup by C++ type. Walks that carry an object also convert its pointer at each step, so a
 * member is reached through the type that declares it.
 */
#include "engine/assets/TypeRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/core/Debug.h"

namespace engine {

namespace {

struct Registry {
    // Node-based maps: descriptions never move once registered.
    std::map<std::string, std::unique_ptr<TypeDescription>, std::less<>> byName;
    // Non-owning pointers into byName; an entry must go before the description it points to is
    // freed.
    std::unordered_map<std::type_index, TypeDescription*> byType;
    std::unordered_map<std::type_index, EnumDescription> enums;
};

// Built on first call, so registrations run by static initialisers work whatever order the source
// files are initialised in.
Registry& GetRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

// The first match wins: with {"Off", 0} and {"None", 0}, NameOf(0) gives "Off", while
// ValueOf("None") still gives 0. The pointer refers into `values`, so it lasts only while that
// vector is unchanged.
const std::string* EnumDescription::NameOf(std::int64_t value) const {
    for (const auto& [n, v] : values) {
        if (v == value) {
            return &n;
        }
    }
    return nullptr;
}

const std::int64_t* EnumDescription::ValueOf(std::string_view n) const {
    for (const auto& entry : values) {
        if (entry.first == n) {
            return &entry.second;
        }
    }
    return nullptr;
}

// `void` marks a type without a base. A base that was named but not registered also gives null,
// and because nothing is cached, a base may be registered after its derived types.
const TypeDescription* TypeDescription::Base() const {
    return baseType_ == typeid(void) ? nullptr : TypeRegistry::Find(baseType_);
}

bool TypeDescription::IsA(std::string_view typeName) const {
    for (const TypeDescription* t = this; t; t = t->Base()) {
        if (t->Name() == typeName) {
            return true;
        }
    }
    return false;
}

// Recurses before visiting its own fields: for C derived from B derived from A, the order is A, B,
// C. A name declared at two levels is visited twice.
void TypeDescription::ForEachField(
    void* object, const std::function<void(const FieldDescription&, void*)>& visit) const {
    if (const TypeDescription* base = Base(); base && upcast_) {
        base->ForEachField(upcast_(object), visit);
    }
    for (const FieldDescription& f : fields_) {
        visit(f, f.address(object));
    }
}

// Searches from the derived type upwards, so a field hides a base field of the same name.
const FieldDescription* TypeDescription::FindField(std::string_view fieldName) const {
    for (const TypeDescription* t = this; t; t = t->Base()) {
        for (const FieldDescription& f : t->fields_) {
            if (f.name == fieldName) {
                return &f;
            }
        }
    }
    return nullptr;
}

void TypeDescription::ForEachProperty(
    void* object, const std::function<void(const PropertyDescription&, void*)>& visit) const {
    if (const TypeDescription* base = Base(); base && upcast_) {
        base->ForEachProperty(upcast_(object), visit);
    }
    for (const PropertyDescription& p : properties_) {
        visit(p, object);
    }
}

const PropertyDescription* TypeDescription::FindProperty(std::string_view propertyName) const {
    for (const TypeDescription* t = this; t; t = t->Base()) {
        for (const PropertyDescription& p : t->properties_) {
            if (p.name == propertyName) {
                return &p;
            }
        }
    }
    return nullptr;
}

TypeDescription::FieldAt TypeDescription::LocateField(std::string_view fieldName,
                                                      void* object) const {
    // Walks the chain as ForEachField does, so each field's address is taken
    // in the view of the type that declares it.
    for (const TypeDescription* t = this; t; t = t->Base()) {
        for (const FieldDescription& f : t->fields_) {
            if (f.name == fieldName) {
                return {&f, f.address(object)};
            }
        }
        // Without a conversion there is no valid pointer for the next level, so the search ends
        // here.
        if (t->upcast_ == nullptr) {
            break;
        }
        // Must run before the loop moves `t` on, since the conversion belongs to the derived type.
        object = t->upcast_(object);
    }
    return {};
}

TypeDescription::PropertyAt TypeDescription::LocateProperty(std::string_view propertyName,
                                                            void* object) const {
    for (const TypeDescription* t = this; t; t = t->Base()) {
        for (const PropertyDescription& p : t->properties_) {
            if (p.name == propertyName) {
                return {&p, object};
            }
        }
        if (t->upcast_ == nullptr) {
            break;
        }
        object = t->upcast_(object);
    }
    return {};
}

TypeDescription& TypeRegistry::Add(std::string name, std::type_index cppType) {
    Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    if (it != r.byName.end()) {
        Debug::LogErrorFormat("Type '{0}' is registered twice; the later registration replaces it",
                              name);
        // Uses the old description's own C++ type, which can differ from the new one, and comes
        // first because the next line frees that description.
        r.byType.erase(it->second->cppType_);
        r.byName.erase(it);
    }
    auto description = std::make_unique<TypeDescription>();
    description->name_ = name;
    description->cppType_ = cppType;
    // Taken before the move below; moving the unique_ptr leaves the description itself in place.
    TypeDescription& ref = *description;
    r.byName.emplace(std::move(name), std::move(description));
    // A C++ type registered under two names stays findable by both, but lookup by type gives the
    // later one.
    r.byType[cppType] = &ref;
    return ref;
}

void TypeRegistry::AddEnum(std::type_index cppType, EnumDescription description) {
    GetRegistry().enums[cppType] = std::move(description);
}

const TypeDescription* TypeRegistry::Find(std::string_view name) {
    const Registry& r = GetRegistry();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second.get();
}

const TypeDescription* TypeRegistry::Find(std::type_index cppType) {
    const Registry& r = GetRegistry();
    auto it = r.byType.find(cppType);
    return it == r.byType.end() ? nullptr : it->second;
}

// Matches the exact dynamic type: an unregistered subclass of a registered type gives null.
const TypeDescription* TypeRegistry::FindFor(const Object& object) {
    return Find(typeid(object));
}

const EnumDescription* TypeRegistry::FindEnum(std::type_index cppType) {
    const Registry& r = GetRegistry();
    auto it = r.enums.find(cppType);
    return it == r.enums.end() ? nullptr : &it->second;
}

// Sorted by name, as byName is an ordered map.
std::vector<const TypeDescription*> TypeRegistry::All() {
    std::vector<const TypeDescription*> out;
    for (const auto& [name, d] : GetRegistry().byName) {
        out.push_back(d.get());
    }
    return out;
}

}  // namespace engine
