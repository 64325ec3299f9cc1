#pragma once

#include "engine/core/Behaviour.h"

// A timed spot of a blood track (on the spot templates of the
// BloodTrackManager). Armed when it begins and again whenever the manager
// hands it out: RemoveOffset = LifeTime, and a particle system on its object
// lives LifeTime x 1.1 s. Every frame RemoveOffset falls by the frame time;
// below 0 the spot leaves its track (BloodTrackManager::RemovePoint).
//
// Authored type "BloodSpot"; fields "RemoveOffset", "LifeTime", "Track".
class BloodSpot final : public engine::Behaviour {
public:
    // Seconds left before the spot leaves its track.
    float RemoveOffset = 0.0f;

    [[nodiscard]] float LifeTime() const { return lifeTime_; }
    void SetLifeTime(float seconds) { lifeTime_ = seconds; }
    [[nodiscard]] int Track() const { return track_; }
    void SetTrack(int track) { track_ = track; }

    void Arm();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override { Arm(); }
    void Update() override;

private:
    float lifeTime_ = 0.0f;
    int track_ = -1;
};
