/*
 * Counts down a blood spot's remaining time each frame and, once it has run out, gives the object
 * back to the track manager, which may later hand it out and arm it again.
 */
#include "game/ai/blood/BloodSpot.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/ai/blood/BloodTrackManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<BloodSpot>("BloodSpot")
        .Base<engine::Behaviour>()
        .Field("RemoveOffset", &BloodSpot::RemoveOffset)
        .Property("LifeTime", &BloodSpot::LifeTime, &BloodSpot::SetLifeTime)
        .Property("Track", &BloodSpot::Track, &BloodSpot::SetTrack);
    return true;
}();

// Particles outlive the spot a little, so that they fade rather than vanish.
constexpr float kParticleLifeFactor = 1.1f;

}  // namespace

void BloodSpot::Arm() {
    // The lifetime must be set before this runs, as AddPoint does: 4 s gives a RemoveOffset of 4
    // and particles of 4.4 s.
    RemoveOffset = lifeTime_;
    if (auto* particles = GetComponent<engine::ParticleSystem>()) {
        particles->SetStartLifetime(lifeTime_ * kParticleLifeFactor);
    }
}

void BloodSpot::Update() {
    RemoveOffset -= engine::Time::DeltaTime();
    if (RemoveOffset < 0) {
        BloodTrackManager::RemovePoint(track_, GetGameObject());
    }
}
