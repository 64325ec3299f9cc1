/*
 * Turns a noise into two independent results: listening characters' sensors are fed a volume, and
 * a ring may be placed at the source. The static entry finds the level's manager, whose Emit looks
 * the kind up in Config and then runs Hear, MakeTrack, both or neither. Doors come in through a
 * hook filled during static initialization, and footsteps through the interface link that Awake
 * fills; both end in the same Emit. The ring pool is a static shared by all managers, which is why
 * Awake has to empty it before a new level takes its first ring.
 */
#include "game/ai/security/SonicManager.h"

#include <algorithm>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Instantiate.h"
#include "game/ai/security/NoiseViz.h"
#include "game/ai/sensors/SonicSensor.h"
#include "game/characters/character/CharacterController.h"
#include "game/world/environment/doors/DoorNoise.h"
#include "game/world/visibility/VisibleObject.h"

namespace {

// Emit uses the kind's value directly as its index into Config, so the order of the authored table
// matters: DoorNoise, registered as 4, reads the fifth entry.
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
    engine::RegisterType<SonicManager>("SonicManager")
        .Field("Config", &SonicManager::Config)
        .Field("TrackPrefab", &SonicManager::TrackPrefab);
    return true;
}();

void EmitDoorNoise(engine::GameObject& door, bool isAI) {
    SonicManager::EmitNoise(door, isAI ? SonicEvent::GuardDoorNoise : SonicEvent::DoorNoise);
}

// The constant exists so that the hook is filled during static initialization, before any manager
// wakes. EmitDoorNoise looks the manager up at each call, so the hook does not depend on a
// particular level.
const bool kDoorsFilled = DoorNoise::Emit.Fill(&EmitDoorNoise);

// Looks at direct children only and takes the first match. Falling back to the source itself means
// callers get a usable object without a null test.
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

// With Volume 10, Distance 10, d 4 and w 5 the result is 10 x 6 / 15 = 4. A longer walk for the
// same straight distance lowers it: w 20 gives 10 x 6 / 30 = 2, so a noise behind a wall is
// quieter than one in the open.
float SonicManager::VolumeAt(const SonicConfig& config, float d, float w) {
    if (w < 0.0f) {
        return 0.0f;
    }
    // Guards the division below: a listener standing on the point (w 0) with an entry whose
    // Distance is 0 would otherwise divide by zero.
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
    // The size test also covers a Config authored shorter than the list of kinds: with 8 entries,
    // BaltNoise (8) is reported and dropped instead of reading past the end.
    if (static_cast<std::int32_t>(kind) < 0 || index >= Config.size()) {
        engine::Debug::LogWarning("SonicManager '" + GetGameObject().Name() +
                                  "': Config has no entry for the noise kind " +
                                  std::to_string(static_cast<std::int32_t>(kind)) + "; no noise");
        return;
    }
    const SonicConfig& config = Config[index];
    if (config.UsesAI) {
        Hear(source, config);
    }
    if (config.IsTrack) {
        MakeTrack(source);
    }
}

void SonicManager::Hear(engine::GameObject& source, const SonicConfig& config) const {
    engine::GameObject& point = NoisePoint(source);
    // Both positions are read once, before any listener reacts, so a reaction that moves the
    // source does not change what later listeners hear.
    const engine::Vector3 sourceAt = source.GetTransform().Position();
    const engine::Vector3 pointAt = point.GetTransform().Position();
    // Held by Ref: a listener's reaction may destroy the source or a listener.
    const engine::Ref<engine::GameObject> pointRef(point);
    // Iterating over a copy keeps the loop valid when a reaction creates or destroys characters.
    // One created meanwhile misses this noise.
    std::vector<engine::Ref<Ostrel::CharacterController>> listeners;
    for (Ostrel::CharacterController* character : Ostrel::CharacterController::Instances()) {
        listeners.emplace_back(*character);
    }
    for (const engine::Ref<Ostrel::CharacterController>& ref : listeners) {
        Ostrel::CharacterController* character = ref.Get();
        // Once the noise point is gone, the remaining listeners are all skipped, because there is
        // no object left to hand them as the source.
        if (character == nullptr || !pointRef.IsAlive()) {
            continue;
        }
        const engine::Vector3 at = character->GetGameObject().GetTransform().Position();
        // The range is measured from the source, not from the noise point, and a character exactly
        // at Distance hears nothing. Testing it first spares distant characters the mesh and path
        // queries.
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
        // A character without a movement controller is treated like one that cannot reach the
        // point: -1 makes VolumeAt return 0. The sensor is still called with that 0, so it can
        // still raise an event if its register is already high.
        const float w =
            movement != nullptr ? movement->NavigateDistance(hit.position, kWalkTolerance) : -1.0f;
        sensor->OnNoise(pointRef.Get(), VolumeAt(config, d, w));
    }
}

std::vector<engine::Ref<engine::GameObject>>& SonicManager::TrackPool() {
    static std::vector<engine::Ref<engine::GameObject>> pool;
    return pool;
}

// The reference points into the manager's own table, so it must not be kept beyond that manager's
// life.
const std::vector<SonicConfig>& SonicManager::SourceConfig() {
    static const std::vector<SonicConfig> none;
    const SonicManager* manager = Instance();
    return manager != nullptr ? manager->Config : none;
}

// Visibility is tested before the manager is looked up, so a visible source returns without a
// warning even in a level that has no manager.
void SonicManager::MakeTrack(engine::GameObject& source) {
    const auto* visible = source.GetComponentInParent<VisibleObject>();
    if (visible != nullptr && visible->Visible()) {
        return;  // rings only mark noises the player cannot see
    }
    SonicManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogWarning("SonicManager: the level has none; no noise ring for '" +
                                  source.Name() + "'");
        return;
    }
    const auto* character = source.GetComponentInParent<Ostrel::CharacterController>();
    const engine::Quaternion rotation = character != nullptr ? character->GetTransform().Rotation()
                                                             : source.GetTransform().Rotation();
    const engine::Vector3 at = source.GetTransform().Position();
    engine::GameObject* ring = manager->TakeRing(at, rotation);
    if (ring == nullptr) {
        return;
    }
    engine::Transform& transform = ring->GetTransform();
    // A reused ring still has the pose and scale of its last noise, because TakeRing applies its
    // arguments only to new instances. Everything is therefore set before activation. The quarter
    // turn is about the ring's own x axis and comes after the facing, so the ring lies down but
    // keeps its heading.
    transform.SetPositionAndRotation(at, rotation);
    transform.Rotate({90.0f, 0.0f, 0.0f}, engine::Transform::Space::Self);
    transform.SetLocalScale(engine::Vector3::Zero());
    ring->SetActive(true);
}

engine::GameObject* SonicManager::TakeRing(const engine::Vector3& at,
                                           const engine::Quaternion& rotation) {
    std::vector<engine::Ref<engine::GameObject>>& pool = TrackPool();
    // Takes the most recently returned ring first. The entry is popped before the null test, so
    // dead rings leave the pool for good and the loop ends.
    while (!pool.empty()) {
        engine::GameObject* ring = pool.back().Get();
        pool.pop_back();
        if (ring == nullptr) {
            continue;  // destroyed with its scene
        }
        // The ring's progress is cleared while it is out of the pool and not yet reactivated, so
        // it does not resume where its last noise ended.
        if (auto* viz = ring->GetComponent<NoiseViz>()) {
            viz->ResetStep();
            viz->Dt = 0.0f;
        }
        return ring;
    }
    // Reached only when the pool holds no live ring. The flag belongs to the manager, so each
    // manager warns at most once.
    if (!TrackPrefab) {
        if (!warnedTemplate_) {
            warnedTemplate_ = true;
            engine::Debug::LogWarning("SonicManager '" + GetGameObject().Name() +
                                      "': no TrackPrefab; noises show no ring");
        }
        return nullptr;
    }
    return &engine::Instantiate(*TrackPrefab, at, rotation);
}

void SonicManager::DestroyTrack(engine::GameObject& ring) {
    ring.SetActive(false);
    std::vector<engine::Ref<engine::GameObject>>& pool = TrackPool();
    const engine::Ref<engine::GameObject> ref(ring);
    for (const engine::Ref<engine::GameObject>& kept : pool) {
        if (kept == ref) {
            return;  // already waiting: a ring is handed out once
        }
    }
    pool.push_back(ref);
}

// Goes straight to this manager's Emit without the Instance lookup. The cast relies on both enums
// sharing their first four values; a step kind of 2 becomes PlayerWalk.
void SonicManager::EmitNoise(engine::GameObject& source, StepNoise kind) {
    Emit(source, static_cast<SonicEvent>(static_cast<int>(kind)));
}

// Only the manager that Instance() reports takes the footstep link, so a surplus one does not
// replace it. The pool is cleared in either case, which drops the references without destroying
// the rings.
void SonicManager::Awake() {
    SingletonBehaviour<SonicManager>::Awake();
    TrackPool().clear();
    if (Instance() == this) {
        (void)INoiseEmitter::Link.Fill(*this);
    }
}
