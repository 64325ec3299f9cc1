#include "game/framework/app/ApplicationManager.h"

#include "engine/core/Scene.h"
#include "engine/core/StringCase.h"

bool ApplicationManager::IsProductionLevel(std::string_view levelName) {
    constexpr std::string_view prefix = "Level_";
    return levelName.size() >= prefix.size() &&
           engine::EqualsIgnoringCase(levelName.substr(0, prefix.size()), prefix);
}

bool ApplicationManager::InGame() {
    const engine::World* world = engine::World::CurrentOrNull();
    const engine::Scene* scene = world != nullptr ? world->ActiveScene() : nullptr;
    return scene != nullptr && IsProductionLevel(scene->Name());
}

engine::Ref<engine::GameObject>& ApplicationManager::serviceGO() {
    static engine::Ref<engine::GameObject> service;
    return service;
}

engine::GameObject& ApplicationManager::ServiceObject() {
    if (engine::GameObject* service = serviceGO().Get()) {
        return *service;
    }
    engine::World& world = engine::World::Current();
    engine::GameObject& made = world.CreateGameObject("Service");
    world.DontDestroyOnLoad(made);
    serviceGO() = engine::Ref<engine::GameObject>(made);
    return made;
}
