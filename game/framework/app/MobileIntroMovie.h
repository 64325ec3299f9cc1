#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

// The boot scene's component: plays the intro movie, then opens the first
// scene of play: level 1 on the first launch of an installation (storing
// "FirstLaunch"), the main menu on every later one.
class MobileIntroMovie final : public engine::Behaviour {
public:
    static constexpr const char* MovieName = "IntroMovie.mp4";

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    // Two frames and 0.5 s of scaled time, then the first scene of play.
    engine::Routine OpenFirstScene();
};
