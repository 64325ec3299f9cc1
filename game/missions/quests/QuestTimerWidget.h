#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The level's single countdown display, started by timer conditions. The
// countdown runs on scaled time in the widget's every-frame step, so it
// pauses while the widget's object is switched off and goes on from the
// seconds left when it is switched on again. The text element on the same
// object (optional) shows the time left while a countdown runs.
class QuestTimerWidget final : public engine::Behaviour {
public:
    // The widget created last; null once it is destroyed.
    [[nodiscard]] static QuestTimerWidget* Instance() { return instance_.Get(); }

    // No countdown runs.
    [[nodiscard]] bool Finished() const { return finished_; }
    [[nodiscard]] float SecondsLeft() const { return seconds_; }
    // Starts a countdown; while one runs, the error "Start timer attempt,
    // while old timer is still running", nothing changes and false.
    bool StartTimer(float seconds);
    // Ends a running countdown at once.
    void BreakTimer();

    // "mm:ss" of the rounded whole seconds (a half rounds up, below 0 is 0),
    // minutes modulo 60.
    [[nodiscard]] static std::string TimeToString(float seconds);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void ShowText() const;

    static inline engine::Ref<QuestTimerWidget> instance_;
    bool finished_ = true;
    // The first frame of a countdown only takes its seconds.
    bool firstStep_ = false;
    float seconds_ = 0.0f;
};
