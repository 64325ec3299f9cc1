#pragma once

#include <memory>

class AIGuardController;
class AbstractGoal;

// What a guard without a behaviour-tree graph does until it has one: it
// patrols its PatrolRoute at WalkSpeed from its start; after each of its
// ticks, a player its sight detects (DetectPlayer) is attacked in the open
// (GoalAttack at RunSpeed with the half-second hold; State Attack), and once
// the sight has lost the player the guard goes back to a fresh patrol of
// its route, or to no goal without one (State Patrol). It only ever
// replaces the goals it set itself: any goal set by something else ends the
// stand-in's part for good. A guard with a graph never uses it.
class GraphlessStandIn {
public:
    // At the guard's start.
    void Begin(AIGuardController& guard);
    // After each tick of the guard.
    void Tick(AIGuardController& guard);

    // The stand-in's attack is the guard's current goal.
    [[nodiscard]] bool Attacking(const AIGuardController& guard) const;

private:
    // The current goal is one the stand-in set (or there is none since it
    // began and it set none).
    [[nodiscard]] bool InCharge(const AIGuardController& guard) const;
    void Patrol(AIGuardController& guard);

    std::weak_ptr<AbstractGoal> patrol_;
    std::weak_ptr<AbstractGoal> attack_;
    bool begun_ = false;
    bool resigned_ = false;
};
