/*
 * Loads shared resources on demand and keeps them in one function-local state. The outline
 * material and level widget are each kept once a load succeeds, the marker widgets are loaded as a
 * group and indexed by root object name, and visibility meshes go to the loader on each call.
 */
#include "game/framework/core/ResourceCache.h"

#include <map>
#include <string>

#include "engine/assets/Resources.h"
#include "engine/core/Format.h"
#include "game/framework/core/PrefabResourcesCache.h"

namespace {

struct CacheState {
    std::shared_ptr<engine::Asset> outlineMaterial;
    std::shared_ptr<engine::Template> levelWidget;
    bool markersLoaded = false;
    // The transparent comparator lets find() take a string_view without building a std::string.
    std::map<std::string, std::shared_ptr<engine::Template>, std::less<>> markerWidgets;
};

CacheState& State() {
    static CacheState state;
    return state;
}

}  // namespace

std::shared_ptr<engine::Asset> ResourceCache::OutlineMaterial() {
    CacheState& state = State();
    if (!state.outlineMaterial) {
        state.outlineMaterial = engine::Resources::LoadAsset("Materials/Outline");
    }
    return state.outlineMaterial;
}

std::shared_ptr<engine::Template> ResourceCache::GetMarkerWidget(std::string_view name) {
    CacheState& state = State();
    if (!state.markersLoaded) {
        state.markersLoaded = true;
        for (auto& widget : engine::Resources::LoadAll<engine::Template>("Prefabs/Markers")) {
            // emplace leaves an existing key alone, which is how the first template of a name
            // wins.
            state.markerWidgets.emplace(PrefabResourcesCache::ObjectNameOf(*widget), widget);
        }
    }
    const auto found = state.markerWidgets.find(name);
    return found == state.markerWidgets.end() ? nullptr : found->second;
}

std::shared_ptr<engine::Template> ResourceCache::LevelWidget() {
    CacheState& state = State();
    if (!state.levelWidget) {
        state.levelWidget = engine::Resources::Load<engine::Template>("Prefabs/LevelWidget");
    }
    return state.levelWidget;
}

std::shared_ptr<engine::Template> ResourceCache::GetVisibilityMesh(std::string_view levelName) {
    // For the level "Forest" the path is "Levels/Forest/Prefabs/Forest_HidenGeometry".
    return engine::Resources::Load<engine::Template>(
        engine::Format("Levels/{0}/Prefabs/{0}_HidenGeometry", levelName));
}

void ResourceCache::ResetForTests() {
    State() = CacheState{};
}
