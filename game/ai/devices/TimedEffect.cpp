/*
 * Adds up frame times and destroys its object once they reach LifeTime.
 */
#include "game/ai/devices/TimedEffect.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TimedEffect>("TimedEffect")
        .Base<engine::Behaviour>()
        .Field("LifeTime", &TimedEffect::LifeTime);
    return true;
}();

}  // namespace

void TimedEffect::Update() {
    // IsDestroying keeps a later update from asking for the destruction again.
    if (LifeTime <= 0 || IsDestroying()) {
        return;
    }
    // With 0.1 s and frames of 0.04 s, the third update (0.12) ends it.
    age_ += engine::Time::DeltaTime();
    if (age_ >= LifeTime) {
        GetGameObject().GetWorld().Destroy(&GetGameObject());
    }
}
