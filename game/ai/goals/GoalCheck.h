#pragma once

#include "engine/core/Ref.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"

namespace Ostrel::Character {
class AnimationController;
}

// Check a point: walk to it (stage 0), look around there with the Looks
// idle for at least 101 frames until the animator is between idles (stages
// 1 and 2), then, with Search, wander around it (stage 3) out to a radius
// that grows by GrowthRate metres a second from 1 m. A guard that began
// within 0.4 m of the point must come within 0.1 m of it; one farther away
// looks around from 0.4 m (horizontal distances).
//
// Each search point is drawn by a ray from the check point (0.5 m above it,
// so that the floor does not stop it) along a wandering heading, at most
// ResearchRadius long: a wall hit is snapped onto the navigation mesh
// within 0.6 m (a hit that cannot be snapped is drawn again next frame),
// otherwise the end of a path towards the heading's end is taken. A search
// move the movement refuses is drawn again at once. Stages only go forward;
// the goal never reports that the check is over.
class GoalCheck final : public AbstractGoal {
public:
    static constexpr int kLookFrames = 101;

    // `alertLevel` is accepted and not stored.
    GoalCheck(const engine::Vector3& checkPoint, float speed, float walkSpeed, float growthRate,
              bool battleMode, bool search, int alertLevel);

    void Start() override;
    void Update() override;
    void End() override;

    engine::Vector3 CurrentCheckPoint;
    engine::Vector3 CheckPoint;
    float Speed = 1.0f;
    float WalkSpeed = 1.0f;
    float GrowthRate = 0.0f;
    bool BattleMode = false;
    bool Search = false;
    engine::Vector3 VS;
    float ResearchRadius = 1.0f;
    float StartResearchRadius = 1.0f;
    float StartTime = 0.0f;
    bool FirstCheck = false;
    int Count = 0;
    int frameCount = 0;
    engine::Ref<Ostrel::Character::AnimationController> AnimationController;

    // Arrival distance (m): 0.1 with FirstCheck, else 0.4.
    [[nodiscard]] float ArrivalDistance() const { return FirstCheck ? 0.1f : 0.4f; }

private:
    [[nodiscard]] bool Arrived(const engine::Vector3& guard) const;
    void NextSearchPoint(const engine::Vector3& guard);
    void SearchStep(const engine::Vector3& guard);
};
