#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/TypeName.h"

// The object templates under the resource folder "Prefabs", looked up by
// the name of their root object or by a component type on it. Loaded once,
// on first use, in resource path order; kept for the run.
class PrefabResourcesCache {
public:
    PrefabResourcesCache() = delete;

    static constexpr std::string_view PrefabsPath = "Prefabs";

    // One component on the root object of one template.
    struct Prefab {
        std::shared_ptr<engine::Template> Template;
        std::string ObjectName;  // the root object's name
        std::string TypeName;    // the component's registered type name
    };

    // Every component of every template's root, templates in path order,
    // components in authored order.
    [[nodiscard]] static const std::vector<Prefab>& Prefabs();

    // The template of the first entry whose object name equals `name`
    // (exact, case-sensitive), or null.
    [[nodiscard]] static std::shared_ptr<engine::Template> GetPrefab(std::string_view name);

    // The template of the first entry whose component is a T (T must be a
    // registered type; otherwise an error naming it and null).
    template <class T>
    [[nodiscard]] static std::shared_ptr<engine::Template> GetPrefab() {
        const engine::TypeDescription* type = engine::TypeRegistry::Find(typeid(T));
        if (type == nullptr) {
            engine::Debug::LogError("PrefabResourcesCache: type " +
                                    engine::QualifiedTypeName(typeid(T)) + " is not registered");
            return nullptr;
        }
        return GetPrefabOfType(type->Name());
    }
    [[nodiscard]] static std::shared_ptr<engine::Template> GetPrefabOfType(
        std::string_view typeName);

    // The name the root object of a copy of `prefab` gets before "(Clone)":
    // its authored "name", "GameObject" when none is given.
    [[nodiscard]] static std::string ObjectNameOf(const engine::Template& prefab);

    // Forgets the loaded list (tests that change the resource folder).
    static void ResetForTests();
};
