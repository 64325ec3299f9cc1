#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Clock;

// One started routine. Owned by the scheduler; handles see it weakly.
struct RoutineState {
    Routine::Handle coroutine;
    RoutineScheduler* scheduler = nullptr;
    std::weak_ptr<RoutineState> self;
    ObjectHandle owner;     // the behaviour it runs on
    std::string ownerName;  // for log lines after the owner is gone
    RoutineWait wait;
    std::vector<std::weak_ptr<RoutineState>> waiters;  // routines awaiting this one
    bool running = false;
    bool stopRequested = false;
    bool finished = false;

    ~RoutineState();
};

// Runs the routines of one world: due routines after the per-frame updates,
// end-of-frame routines after drawing, each in the order they were started.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Starts a routine on a behaviour and runs it up to its first wait.
    // Returns a handle that is not running when the routine already ended.
    RoutineHandle Start(Behaviour& owner, Routine routine);
    // Ends a routine at once, or at its next wait when it is running now.
    void Stop(RoutineState& state);
    void StopAll(Behaviour& owner);

    // The routine phase: resumes every routine whose wait is over.
    void RunDue();
    // The end-of-frame phase.
    void RunEndOfFrame();

    [[nodiscard]] std::size_t ActiveCount() const;
    [[nodiscard]] const Clock& GetClock() const { return clock_; }
    [[nodiscard]] bool InEndOfFramePhase() const { return inEndOfFrame_; }
    // The frame number whose end-of-frame phase an end-of-frame wait begun
    // now will resume in.
    [[nodiscard]] std::int64_t EndOfFrameTarget() const;

private:
    bool IsDue(const RoutineState& state) const;
    void Resume(const std::shared_ptr<RoutineState>& state);
    void Finish(std::shared_ptr<RoutineState> state);  // by value: finishing may start routines
    void Compact();

    const Clock& clock_;
    std::vector<std::shared_ptr<RoutineState>> routines_;  // in start order
    bool inEndOfFrame_ = false;
    std::size_t finishedCount_ = 0;
};

}  // namespace engine
