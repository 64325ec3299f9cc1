#pragma once

#include "engine/animation/AnimationCurve.h"
#include "game/characters/character/ICameraFocusPoint.h"
#include "game/framework/core/SingletonBehaviour.h"

// The point ahead of the player's character that the follow camera shifts
// towards while the character aims: a component on a child of the
// character's focus arm. The character sets its distance and ramps its
// weight; the camera reads both. Weight is 0 (no shift) .. 1 (full), stored
// as WeightMap of the requested weight, clamped to 0 .. 1. Main thread only.
class CameraFocusPoint final : public SingletonBehaviour<CameraFocusPoint>,
                               public Ostrel::Character::ICameraFocusPoint {
public:
    CameraFocusPoint();

    float _Weight = 0.0f;
    engine::AnimationCurve WeightMap;

    [[nodiscard]] float Weight() const override { return _Weight; }
    void SetWeight(float weight) override;
    // Local position (0, 0, distance): `distance` metres ahead along the
    // parent's forward axis.
    void SetDistance(float distance) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }
};
