#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The action progress bar of the level: a count-down of a held action (a
// timed key use) that calls its callback when it runs out. One per level
// scene; the last one woken is the instance. The world and the characters
// reach it through ActionProgressLink. Main thread only.
class ActionProgressManager final : public engine::Behaviour {
public:
    // The level's manager, or null.
    [[nodiscard]] static ActionProgressManager* Instance() { return instance_.Get(); }

    // Starts a count-down of `seconds` of game time (a running one is
    // replaced without its callback); `done` runs once when it ends.
    void StartCountDown(float seconds, std::function<void()> done);
    // Stops the running count-down: not active, callback cleared.
    void BreakCountDown();

    [[nodiscard]] bool Active() const { return active_; }
    // 0 at the start of a count-down, 1 at its end.
    [[nodiscard]] float Progress() const;

    // The seams' fillers: nothing without an instance.
    static void BreakInstanceCountDown();
    static void StartInstanceCountDown(float seconds, std::function<void()> done);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    static inline engine::Ref<ActionProgressManager> instance_;

    std::function<void()> done_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
    bool active_ = false;
};
