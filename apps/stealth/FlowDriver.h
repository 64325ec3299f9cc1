#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/framework/app/GameManager.h"

namespace stealth {

// What the headless host does in place of a player, between frames:
// presses the loading screen's start button once the level behind it is
// ready, presses the end panel's menu button once the panel is shown, does
// what the main menu's continue does (the level saved last is opened with its
// checkpoint restored), and, as development aids, makes the level's mission
// succeed or fail, or the local player die, after some seconds of play.
class FlowDriver {
public:
    struct MissionEnd {
        bool win = true;
        float afterSeconds = 3.0f;  // scaled seconds of play after the start
    };
    struct Options {
        bool pressStart = false;
        bool pressMenu = false;
        bool pressContinue = false;
        // Every time the main menu shows, start a new game as its play
        // button does (long runs go round the level again and again).
        bool newGame = false;
        std::optional<MissionEnd> end;
        // Scaled seconds of play after which the local player takes lethal
        // damage.
        std::optional<float> killAfter;
    };

    explicit FlowDriver(Options options) : options_(options) {}

    // After each frame of `world`.
    void AfterFrame(engine::World& world);

private:
    void PressStart(engine::World& world);
    void PressMenu(engine::World& world);
    void EndMission();
    void Continue(engine::World& world);
    void NewGame(engine::World& world);
    void KillPlayer();

    Options options_;
    float played_ = 0.0f;  // scaled seconds of play in a level, counted after each frame
    bool ended_ = false;
    bool continued_ = false;
    // A new game was started from the main menu shown now.
    bool newGameAsked_ = false;
    bool killed_ = false;
    engine::Ref<Ostrel::GameManager> menuPressedIn_;
};

}  // namespace stealth
