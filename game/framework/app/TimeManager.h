#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/core/Ref.h"
#include "game/framework/save/ISaved.h"

namespace Ostrel::Engine {

class TimeManager;

// One pending timeout: due when the game time exceeds Time.
class ActionDescriptor {
public:
    float Time = 0.0f;  // game time (s) at which it is due
    engine::Delegate<> Action;

    // Seconds left (negative once due).
    [[nodiscard]] float Countdown() const;
};

// The game time (scaled seconds, counted for the whole run, saved in
// checkpoints) and one-shot timeouts on it. One TimeManager is placed in each
// level scene; every frame it adds the scaled frame time to GameTime and runs
// the timeouts that are due, so nothing fires while the time scale is 0.
//
// A timeout's action is a Delegate: made from an object and a member
// function, or from a callable and its owner, it is tied to that object,
// and a timeout whose owner was destroyed is dropped without being called.
class TimeManager final : public engine::Behaviour, public GameSave::ISaved {
public:
    // The game time in seconds; 0 at process start, never reset by a level.
    static inline float GameTime = 0.0f;
    // Pending timeouts in start order; emptied when a TimeManager is created.
    static inline std::vector<std::shared_ptr<ActionDescriptor>> Timeline;

    // The last TimeManager created; empty once it is destroyed.
    [[nodiscard]] static TimeManager* Instance() { return instance_.Get(); }

    // A duration of exactly 0 runs `action` at once and returns null; any
    // other duration adds a timeout due at GameTime + duration (a negative
    // one is due at the next frame) and returns it.
    static std::shared_ptr<ActionDescriptor> StartTimeout(float duration,
                                                          engine::Delegate<> action);
    // Removes the timeout when it is pending (null and unknown ones are
    // ignored). Always returns null, so a caller clears its handle with it:
    // `timeout_ = TimeManager::StopTimeout(timeout_);`
    static std::shared_ptr<ActionDescriptor> StopTimeout(
        const std::shared_ptr<ActionDescriptor>& descriptor);

    // Checkpoints restore GameTime; nothing else follows from it.
    void OnLoad() override {}

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    // The frame's pass: GameTime += scaled frame time, then, from the latest
    // started to the earliest, every timeout with GameTime > Time is removed
    // and run. Timeouts started by an action wait for the next pass; those
    // stopped by an action are not run. An action that throws ends the pass
    // (its timeout is already gone).
    void Advance(float scaledDelta);

    static inline engine::Ref<TimeManager> instance_;
};

}  // namespace Ostrel::Engine
