#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/framework/app/GameManager.h"

namespace stealth {

// What the headless host does in place of a player, between frames:
// presses the loading screen's start button once the level behind it is
// ready, presses the end panel's menu button once the panel is shown, and
// (a development aid) makes the level's mission succeed or fail after some
// seconds of play.
class FlowDriver {
public:
    struct MissionEnd {
        bool win = true;
        float afterSeconds = 3.0f;  // scaled seconds of play after the start
    };
    struct Options {
        bool pressStart = false;
        bool pressMenu = false;
        std::optional<MissionEnd> end;
    };

    explicit FlowDriver(Options options) : options_(options) {}

    // After each frame of `world`.
    void AfterFrame(engine::World& world);

private:
    void PressStart(engine::World& world);
    void PressMenu(engine::World& world);
    void EndMission();

    Options options_;
    float played_ = 0.0f;
    bool ended_ = false;
    engine::Ref<Ostrel::GameManager> menuPressedIn_;
};

}  // namespace stealth
