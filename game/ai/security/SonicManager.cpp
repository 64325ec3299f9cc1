#include "game/ai/security/SonicManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/navigation/NavMesh.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/characters/character/CharacterController.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterEnum<SonicEvent>("SonicEvent", {{"GuardWalk", 0},
                                                    {"GuardRun", 1},
                                                    {"PlayerWalk", 2},
                                                    {"PlayerRun", 3},
                                                    {"DoorNoise", 4},
                                                    {"GunNoise", 5},
                                                    {"GuardGunNoise", 6},
                                                    {"GuardDoorNoise", 7},
                                                    {"BaltNoise", 8},
                                                    {"VaseNoise", 9},
                                                    {"BootleNoise", 10}});
    engine::RegisterType<SonicConfig>("SonicConfig")
        .Field("Volume", &SonicConfig::Volume)
        .Field("Distance", &SonicConfig::Distance)
        .Field("SonicEvent", &SonicConfig::Event)
        .Field("UsesAI", &SonicConfig::UsesAI)
        .Field("IsTrack", &SonicConfig::IsTrack);
    engine::RegisterType<SonicManager>("SonicManager").Field("Config", &SonicManager::Config);
    return true;
}();

engine::GameObject& NoisePoint(engine::GameObject& source) {
    engine::Transform& transform = source.GetTransform();
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) {
        engine::Transform& child = transform.GetChild(i);
        if (child.GetGameObject().Name() == SonicManager::kNoisePointName) {
            return child.GetGameObject();
        }
    }
    return source;
}

}  // namespace

float SonicManager::VolumeAt(const SonicConfig& config, float d, float w) {
    if (w < 0.0f) {
        return 0.0f;
    }
    const float reach = w + config.Distance;
    if (reach <= 0.0f) {
        return 0.0f;
    }
    return std::max(0.0f, config.Volume * (config.Distance - d) / reach);
}

void SonicManager::EmitNoise(engine::GameObject& source, SonicEvent kind) {
    const SonicManager* manager = Instance();
    if (manager == nullptr) {
        static bool warned = false;
        if (!warned) {
            warned = true;
            engine::Debug::LogWarning("SonicManager: the level has none; noises are dropped");
        }
        return;
    }
    manager->Emit(source, kind);
}

void SonicManager::Emit(engine::GameObject& source, SonicEvent kind) const {
    const auto index = static_cast<std::size_t>(kind);
    if (static_cast<std::int32_t>(kind) < 0 || index >= Config.size()) {
        engine::Debug::LogWarning("SonicManager '" + GetGameObject().Name() +
                                  "': Config has no entry for the noise kind " +
                                  std::to_string(static_cast<std::int32_t>(kind)) + "; no noise");
        return;
    }
    const SonicConfig& config = Config[index];
    if (!config.UsesAI) {
        return;
    }
    engine::GameObject& point = NoisePoint(source);
    const engine::Vector3 sourceAt = source.GetTransform().Position();
    const engine::Vector3 pointAt = point.GetTransform().Position();
    // A copy: a listener's reaction may create or destroy characters.
    const std::vector<Ostrel::CharacterController*> listeners =
        Ostrel::CharacterController::Instances();
    for (Ostrel::CharacterController* character : listeners) {
        const engine::Vector3 at = character->GetGameObject().GetTransform().Position();
        if (engine::Vector3::Distance(at, sourceAt) >= config.Distance) {
            continue;
        }
        auto* sensor = character->GetGameObject().GetComponent<Ostrel::AI::Sensor::SonicSensor>();
        if (sensor == nullptr) {
            continue;
        }
        engine::NavMeshHit hit;
        if (!engine::NavMesh::SamplePosition(pointAt, hit, kMeshSnap, engine::NavMesh::AllAreas)) {
            continue;
        }
        const float d = engine::Vector3::Distance(hit.position, sensor->GetTransform().Position());
        const auto* movement = character->GetMovementController();
        const float w =
            movement != nullptr ? movement->NavigateDistance(hit.position, kWalkTolerance) : -1.0f;
        sensor->OnNoise(&point, VolumeAt(config, d, w));
    }
}
