/*
 * Paces the copies with a countdown: every Update takes the frame time off Count and, once it
 * falls below zero, restarts it and places one unrotated copy at the object's position plus a
 * freshly drawn offset.
 */
#include "game/world/rooms/SpawnPoint.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/math/Random.h"
#include "engine/scene/Instantiate.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<SpawnPoint>("SpawnPoint")
        .Base<engine::Behaviour>()
        .Field("Template", &SpawnPoint::Template)
        .Field("Count", &SpawnPoint::Count);
    return true;
}();

}  // namespace

engine::Vector3 SpawnPoint::DrawOffset(engine::Random& random) {
    const int a = random.Range(-4, 4);
    const int b = random.Range(-4, 4);
    return {static_cast<float>(a), 0.0f, static_cast<float>(b)};
}

void SpawnPoint::Update() {
    Count -= engine::Time::DeltaTime();
    if (Count >= 0.0f) {
        return;
    }
    // Set, not added to, so the overshoot is dropped: Count at -0.25 becomes 20, not 19.75.
    // Restarting before the template check makes an empty Template wait a whole interval for its
    // next look too.
    Count = kInterval;
    if (!Template) {
        if (!warned_) {
            warned_ = true;
            engine::Debug::LogWarningFormat("{0}: the spawn point has no template to copy", Name());
        }
        return;
    }
    const engine::Vector3 position =
        GetGameObject().GetTransform().Position() + DrawOffset(engine::Random::Shared());
    (void)engine::Instantiate(*Template, position, engine::Quaternion::Identity());
}
