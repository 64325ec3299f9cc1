/*
 * Reads the prefab folder once into a flat list with one entry per root component, then answers
 * lookups by scanning that list from the front. Both lookups go through Prefabs(), so whichever
 * comes first triggers the load.
 */
#include "game/framework/core/PrefabResourcesCache.h"

#include "engine/assets/Resources.h"

namespace {

struct CacheState {
    bool loaded = false;
    std::vector<PrefabResourcesCache::Prefab> prefabs;
};

CacheState& State() {
    static CacheState state;
    return state;
}

}  // namespace

const std::vector<PrefabResourcesCache::Prefab>& PrefabResourcesCache::Prefabs() {
    CacheState& state = State();
    if (state.loaded) {
        return state.prefabs;
    }
    // Set before loading, so a folder that yields no entries is not read again on every lookup.
    state.loaded = true;
    for (const auto& prefab : engine::Resources::LoadAll<engine::Template>(PrefabsPath)) {
        const nlohmann::json& components = prefab->Root().contains("components")
                                               ? prefab->Root()["components"]
                                               : nlohmann::json::array();
        if (!components.is_array()) {
            continue;
        }
        const std::string objectName = ObjectNameOf(*prefab);
        for (const nlohmann::json& component : components) {
            if (component.is_object() && component.contains("type") &&
                component["type"].is_string()) {
                // A root with three typed components gives three entries sharing one template and
                // name. A root with none gives no entry, so GetPrefab cannot find it by name
                // either.
                state.prefabs.push_back({prefab, objectName, component["type"].get<std::string>()});
            }
        }
    }
    return state.prefabs;
}

std::shared_ptr<engine::Template> PrefabResourcesCache::GetPrefab(std::string_view name) {
    for (const Prefab& entry : Prefabs()) {
        if (entry.ObjectName == name) {
            return entry.Template;
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Template> PrefabResourcesCache::GetPrefabOfType(std::string_view typeName) {
    for (const Prefab& entry : Prefabs()) {
        const engine::TypeDescription* type = engine::TypeRegistry::Find(entry.TypeName);
        // Entries whose type is not registered are passed over. IsA lets a request for a base type
        // match a component derived from it.
        if (type != nullptr && type->IsA(typeName)) {
            return entry.Template;
        }
    }
    return nullptr;
}

std::string PrefabResourcesCache::ObjectNameOf(const engine::Template& prefab) {
    const nlohmann::json& root = prefab.Root();
    if (root.is_object() && root.contains("name") && root["name"].is_string()) {
        return root["name"].get<std::string>();
    }
    return "GameObject";
}

void PrefabResourcesCache::ResetForTests() {
    // This empties the list that Prefabs() returned by reference, so callers must not keep
    // iterators or entry references across it.
    State() = CacheState{};
}
