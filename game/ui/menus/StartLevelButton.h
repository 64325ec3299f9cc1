#pragma once

#include "engine/core/Behaviour.h"

// The loading screen's start button (beside an interface Button on the same
// object). A press lets the level behind the loading screen run, once the
// level has loaded, no checkpoint restore is running and the level's AI
// updater has initialised its guards; an earlier press does nothing.
class StartLevelButton final : public engine::Behaviour {
public:
    // The level has loaded, no checkpoint restore runs and the guards are
    // initialised (a level without an AI updater never is).
    [[nodiscard]] static bool Ready();
    // What a press does.
    void OnPressed();

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
};
