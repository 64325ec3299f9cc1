/*
 * Switches groups of guard components on or off together, driven by one saved flag. Start gathers
 * the components and applies the flag, the first valid entry sets it, and a checkpoint load
 * applies it again. Each of these goes through SetActive, which gathers the components itself if
 * it is called before Start.
 */
#include "game/missions/quests/NPCTrigger.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/graph/GraphOwner.h"
#include "game/ai/sensors/IVisionSensor.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/framework/save/SaveManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<NPCTrigger>("NPCTrigger")
        .Base<Ostrel::TriggerVolume>()
        .Field("Targets", &NPCTrigger::Targets)
        .Field("_Expired", &NPCTrigger::_Expired, engine::kAuthored | engine::kSaved);
    return true;
}();

// The sight sensor as a switchable component; null when there is none.
engine::Behaviour* VisionOf(const engine::GraphOwner& tree) {
    // The search is by interface, which has no enable switch of its own, so the result is cast
    // across to Behaviour. A null result stays null through the cast.
    auto* vision = tree.GetComponentInChildren<Ostrel::AI::Sensor::IVisionSensor>();
    return dynamic_cast<engine::Behaviour*>(vision);
}

}  // namespace

void NPCTrigger::Start() {
    BuildCache();
    SetActive(_Expired);
}

void NPCTrigger::BuildCache() {
    cached_ = true;
    // Start gathers again even when an earlier SetActive already did; clearing first keeps targets
    // from being listed twice.
    _ComponentsCache.clear();
    for (std::size_t i = 0; i < Targets.size(); ++i) {
        engine::GraphOwner* tree = Targets[i].Get();
        if (tree == nullptr) {
            engine::Debug::LogWarningFormat(
                "NPCTrigger '{0}': target {1} is missing; it is left out", Name(), i);
            continue;
        }
        std::vector<engine::Ref<engine::Behaviour>> parts{engine::Ref<engine::Behaviour>(tree)};
        if (auto* hearing = tree->GetComponent<Ostrel::AI::Sensor::SonicSensor>()) {
            parts.emplace_back(hearing);
        }
        if (engine::Behaviour* sight = VisionOf(*tree)) {
            parts.emplace_back(sight);
        }
        _ComponentsCache.push_back(std::move(parts));
    }
}

void NPCTrigger::SetActive(bool value) {
    if (!cached_) {
        BuildCache();
    }
    for (const auto& parts : _ComponentsCache) {
        for (const auto& part : parts) {
            // The references do not keep components alive, so each is looked up again at every
            // switch.
            if (engine::Behaviour* behaviour = part.Get()) {
                behaviour->SetEnabled(value);
            }
        }
    }
}

void NPCTrigger::OnTriggerEntered() {
    // During a restore, objects being moved can cause entries that are not the player's doing;
    // OnLoad applies the restored flag instead.
    if (Ostrel::GameSave::SaveManager::IsLoading || _Expired) {
        return;
    }
    SetActive(true);
    _Expired = true;
}

void NPCTrigger::OnLoad() {
    SetActive(_Expired);
}
