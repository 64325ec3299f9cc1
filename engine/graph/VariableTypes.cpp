/*
 * Keeps the table that links a type name to its ValueType and to a factory for variables of that
 * type. The built-in types enter it during static initialization, through the same Add that other
 * code uses. Lookups scan the table from the front, by name or by value type.
 */
#include "engine/graph/VariableTypes.h"

#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

namespace {

// A local static is built on first use, so registrations in other static initializers work
// whatever order they run in.
std::vector<VariableType>& Types() {
    static std::vector<VariableType> types;
    return types;
}

const bool kRegistered = [] {
    RegisterVariableType<bool>("bool");
    RegisterVariableType<std::int32_t>("int");
    RegisterVariableType<std::int64_t>("long");
    RegisterVariableType<float>("float");
    RegisterVariableType<double>("double");
    RegisterVariableType<std::string>("string");
    RegisterVariableType<Vector2>("Vector2");
    RegisterVariableType<Vector3>("Vector3");
    RegisterVariableType<Vector4>("Vector4");
    RegisterVariableType<Quaternion>("Quaternion");
    RegisterVariableType<Color>("Color");
    RegisterVariableType<Ref<GameObject>>("GameObject");
    RegisterVariableType<Ref<Component>>("Component");
    return true;
}();

}  // namespace

void VariableTypes::Add(VariableType type) {
    auto& types = Types();
    auto it = std::find_if(types.begin(), types.end(),
                           [&](const VariableType& t) { return t.name == type.name; });
    // Replacing in place keeps the entry's position, which decides the winner when several names
    // share a value type.
    if (it != types.end()) {
        *it = std::move(type);
    } else {
        // Growth can move the entries, so a pointer obtained from Find must not be kept across
        // registrations.
        types.push_back(std::move(type));
    }
}

const VariableType* VariableTypes::Find(std::string_view name) {
    for (const VariableType& t : Types()) {
        if (t.name == name) {
            return &t;
        }
    }
    return nullptr;
}

const VariableType* VariableTypes::Find(const ValueType& type) {
    for (const VariableType& t : Types()) {
        // Compares addresses, so only the very same ValueType object matches.
        if (t.type == &type) {
            return &t;
        }
    }
    return nullptr;
}

}  // namespace engine
