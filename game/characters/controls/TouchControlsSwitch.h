#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

// Shows the touch controls of a level (the sticks, the action buttons and
// the tap area that the control manager made) while touch control is on,
// and keeps them inactive otherwise, so that the desktop sources alone act.
// Touch control is on on a phone or tablet (ApplicationManager::IsMobile),
// when the player's preference "TouchControls" is 1
// (read as the level starts), when the host asked for it (SetRequested) or,
// from then on for the level, as soon as a finger has touched the screen. Runs
// before the other updates of the frame (even while paused); the touch that
// turns the controls on is not delivered to them. Main thread only.
class TouchControlsSwitch final : public engine::Behaviour {
public:
    // The host's choice for the run (a command-line flag); off by default.
    static void SetRequested(bool on) { requested_ = on; }
    [[nodiscard]] static bool Requested() { return requested_; }

    // The preference that shows the touch controls from the start: an int,
    // 1 on, 0 (the default) off.
    static constexpr const char* kPreference = "TouchControls";

    [[nodiscard]] bool On() const;
    // The level's touch controls are shown now; false without a switch.
    [[nodiscard]] static bool Shown() { return shown_; }
    // Raised with the new value whenever Shown changes.
    static inline engine::Event<bool> OnShownChanged;

    [[nodiscard]] int ExecutionOrder() const override { return -200; }
    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Apply();
    static void SetShown(bool shown);

    static inline bool requested_ = false;
    static inline bool shown_ = false;
    bool preferred_ = false;
    bool touchSeen_ = false;
};
