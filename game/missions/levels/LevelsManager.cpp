/*
 * Keeps one campaign object alive across scene changes and answers questions about the level
 * catalogue it carries. Static registration fills the MissionsLink seams, so callers reach the
 * manager without including its header. The first request instantiates the prefab, whose Awake
 * stores the shared reference that later requests return.
 */
#include "game/missions/levels/LevelsManager.h"

#include <memory>

#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/voice/AudioSystem.h"
#include "game/framework/app/MissionsLink.h"
#include "game/missions/levels/LevelData.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<LevelsManager>("LevelsManager")
        .Base<engine::Behaviour>()
        .Field("Levels", &LevelsManager::Levels);
    // The seams hold functions rather than an instance: at static initialisation there is no world
    // yet, so the lookup has to wait for the call.
    MissionsLink::LevelsManagerInstance.Fill(
        []() -> engine::Behaviour* { return LevelsManager::Instance(); });
    MissionsLink::IsLastLevel.Fill([](int index) {
        const LevelsManager* manager = LevelsManager::Instance();
        // With no manager the answer is false, so a missing catalogue never reads as the
        // campaign's end.
        return manager != nullptr && manager->IsLastLevel(index);
    });
    MissionsLink::MakeLevelData.Fill(
        []() -> std::unique_ptr<ILevelData> { return std::make_unique<LevelData>(); });
    return true;
}();

}  // namespace

LevelsManager* LevelsManager::Instance() {
    if (LevelsManager* kept = instance_.Get()) {
        return kept;
    }
    if (engine::World::CurrentOrNull() == nullptr) {
        return nullptr;
    }
    const auto prefab = engine::Resources::Load<engine::Template>(PrefabPath);
    if (!prefab) {
        return nullptr;
    }
    engine::GameObject& made = engine::Instantiate(*prefab);
    // Awake has to run inside Instantiate, because it alone sets instance_. If it is still null
    // here, the prefab has no such component, and the useless object is removed.
    if (instance_.Get() == nullptr) {
        engine::Debug::LogWarningFormat("\"{0}\" carries no LevelsManager", PrefabPath);
        engine::World::Current().Destroy(&made);
    }
    return instance_.Get();
}

void LevelsManager::Awake() {
    // A second copy leaves before touching instance_ or the audio system, so the first one stays
    // in charge.
    if (LevelsManager* kept = instance_.Get(); kept != nullptr && kept != this) {
        engine::Destroy(&GetGameObject());
        return;
    }
    instance_ = engine::Ref<LevelsManager>(this);
    engine::World::Current().DontDestroyOnLoad(GetGameObject());
    AudioSystem::Init(*this);
}

const LevelDescriptor* LevelsManager::GetDescriptor(int index) const {
    for (const LevelDescriptor& level : Levels) {
        if (level.Index == index) {
            return &level;
        }
    }
    return nullptr;
}

bool LevelsManager::IsLastLevel(int index) const {
    return !Levels.empty() && Levels.back().Index == index;
}
