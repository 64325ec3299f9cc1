#include "game/framework/app/ApplicationManager.h"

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
