#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"
#include "game/ai/goals/AbstractGoal.h"
#include "game/ai/tree_tasks/PatrolRoute.h"

namespace Ostrel::Character {
class AnimationController;
}

// Patrol: walks a route point by point by the route's next-point rule,
// waiting at each point its Duration (turned to the point's forward,
// playing its idles, never the same idle twice in a row when there are two
// or more, and staying until the running idle reports its end). A point of
// Duration 0 is walked through. The walk is a routine hosted on the guard's
// character; End stops it, the movement and the idle.
//
// Points are skipped after 1 s when unreachable (no path ending within
// 0.15 m) or already within 0.3 m. While walking, reachability and progress
// are re-tested every second: a point that became unreachable, or whose
// move is refused, is given up for the next point; a guard that stopped
// short within 0.3 m of its point (a path ending up to 0.15 m away) counts
// as arrived. A missing or empty route, or an entry without a point, makes
// the guard wait in place; each is warned about once per goal, naming the
// guard.
class GPatrol final : public AbstractGoal {
public:
    // `route` may be empty; a random route starts at a random index.
    GPatrol(engine::Ref<Ostrel::PatrolRoute> route, float speed, bool battleMode);
    ~GPatrol() override;
    GPatrol(const GPatrol&) = delete;
    GPatrol& operator=(const GPatrol&) = delete;

    void Start() override;
    void End() override;

    engine::Ref<Ostrel::PatrolRoute> Route;
    bool nap = true;
    int countPoint = 0;
    float Speed = 1.0f;
    bool BattleMode = false;
    float frameCount = 0.0f;
    int animationIndex = -1;

    // The idle choice at a point, run once per frame while waiting there.
    void OnPatrolPointWait(const std::vector<Ostrel::Character::IDLEStates>& idles);

private:
    // What a once-a-second check of the walk found.
    enum class WalkCheck { Walking, Arrived, GiveUp };

    // The one routine of the goal (no child routines: stopping it must stop
    // everything that refers to this goal).
    engine::Routine Walk();
    // The current entry with a point, or null (warned once).
    [[nodiscard]] const Ostrel::DescriptorPatrolPoint* CurrentEntry();
    [[nodiscard]] bool Reached(const engine::Vector3& destination) const;
    [[nodiscard]] WalkCheck CheckWalk(const engine::Vector3& destination);
    void Advance();
    void WarnOnce(bool& warned, const std::string& text) const;
    // The debug-log line of an arrival or a given-up point, with the
    // scaled time, for the logs of whole runs.
    void Report(const char* what) const;
    void Trace(const std::string& text) const;
    [[nodiscard]] std::string GuardName() const;

    engine::Ref<Ostrel::Character::AnimationController> ac_;
    // The horizontal distance at the last walk check, and whether the
    // previous check already found the guard stalled.
    float lastCheckDistance_ = 0.0f;
    bool stalled_ = false;
    engine::RoutineHandle routine_;
    bool warnedRoute_ = false;
    bool warnedEntry_ = false;
};
