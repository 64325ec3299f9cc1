#pragma once

// What the controls tests share: an input source whose answers the test
// sets, a recorder of the actions a source raises, and raw input queued
// into a world's input system.

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/World.h"
#include "engine/input/InputEvent.h"
#include "engine/input/InputSystem.h"
#include "game/characters/controls/AbstractControl.h"

namespace controls_test {

// Answers what the test sets; polls as the base does.
class ScriptedControl final : public AbstractControl {
public:
    engine::Vector2 direction;
    bool interacting = false;
    bool weaponToggle = false;
    bool pause = false;
    bool battleStart = false;
    bool fire = false;
    bool hit = false;
    bool running = false;

    [[nodiscard]] bool CheckWeaponToggle() override { return weaponToggle; }
    [[nodiscard]] bool CheckInteracting() override { return interacting; }
    [[nodiscard]] bool CheckPause() override { return pause; }
    [[nodiscard]] bool CheckBattleStart() override { return battleStart; }
    [[nodiscard]] bool CheckFire() override { return fire; }
    [[nodiscard]] bool CheckHit() override { return hit; }
    [[nodiscard]] engine::Vector2 GetInputDirection() override { return direction; }
    [[nodiscard]] bool IsRunning() override { return running; }
};

// Every action a source raised, in order: "Dir(x,y)", "WeaponToggle",
// "InteractStart", "InteractEnd", "GamePause", "Fire", "Hit", "BattleStart".
class ActionLog {
public:
    explicit ActionLog(AbstractControl& source);
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    // Forgets what was recorded so far.
    void Clear() { lines_.clear(); }
    [[nodiscard]] int Count(const std::string& line) const;

private:
    std::vector<std::string> lines_;
};

// Queues raw input for the world's next frame.
inline void Press(engine::World& world, engine::KeyCode key, bool down = true) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::KeyChange(key, down));
}
inline void Mouse(engine::World& world, int button, bool down) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::Mouse(button, down));
}
inline void Pointer(engine::World& world, engine::Vector2 position) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::MouseMoveTo(position));
}
inline void Pad(engine::World& world, const std::string& name) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::PadConnect(0, name));
}
inline void PadAxis(engine::World& world, engine::GamepadAxis axis, float value) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::PadAxis(0, axis, value));
}
inline void PadButton(engine::World& world, engine::GamepadButton button, bool down) {
    engine::InputSystem::Of(world).Queue(engine::InputEvent::PadButton(0, button, down));
}

}  // namespace controls_test
