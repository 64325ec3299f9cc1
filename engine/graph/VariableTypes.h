#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/ValueType.h"
#include "engine/graph/Variable.h"

namespace engine {

// A variable type that graph files can name ("float", "GameObject").
struct VariableType {
    std::string name;
    const ValueType* type = nullptr;
    std::function<std::unique_ptr<Variable>(std::string name)> make;
};

// The variable types of the run, by name. The engine registers bool, int,
// long, float, double, string, Vector2, Vector3, Vector4, Quaternion, Color,
// GameObject (a Ref<GameObject>) and Component (a Ref<Component>); the game
// adds its own (a component reference, an enum) with RegisterVariableType.
class VariableTypes {
public:
    // A later registration of a name replaces the earlier one.
    static void Add(VariableType type);
    [[nodiscard]] static const VariableType* Find(std::string_view name);
    // The first registered type with that value type, or null.
    [[nodiscard]] static const VariableType* Find(const ValueType& type);
};

template <class T>
void RegisterVariableType(std::string name) {
    VariableTypes::Add(VariableType{std::move(name), &ValueTypeOf<T>(), [](std::string n) {
                                        return std::make_unique<VariableOf<T>>(std::move(n));
                                    }});
}

}  // namespace engine
