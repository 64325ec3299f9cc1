#include "game/framework/app/ApplicationManager.h"

#include <cctype>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/StringCase.h"

bool ApplicationManager::IsProductionLevel(std::string_view levelName) {
    constexpr std::string_view kPrefix = "Level_";
    return levelName.size() >= kPrefix.size() &&
           engine::EqualsIgnoringCase(levelName.substr(0, kPrefix.size()), kPrefix);
}

bool ApplicationManager::InGame() {
    const engine::Scene* scene = engine::World::Current().ActiveScene();
    return scene != nullptr && IsProductionLevel(scene->Name());
}

int ApplicationManager::ParseCurentLevelIndex() {
    const engine::Scene* scene = engine::World::Current().ActiveScene();
    if (scene == nullptr) {
        return -1;
    }
    const std::string& name = scene->Name();
    std::size_t start = 0;
    while (start < name.size() && std::isdigit(static_cast<unsigned char>(name[start])) == 0) {
        ++start;
    }
    if (start == name.size()) {
        return -1;
    }
    long long value = 0;
    for (std::size_t i = start;
         i < name.size() && std::isdigit(static_cast<unsigned char>(name[i])); ++i) {
        value = value * 10 + (name[i] - '0');
        if (value > 0x7FFFFFFF) {
            return -1;
        }
    }
    return static_cast<int>(value);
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
