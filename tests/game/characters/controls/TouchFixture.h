#pragma once

// The touch controls in a level: the control manager with the demo's touch
// templates, an event system that delivers pointers to them, a screen of
// 800 x 600 pixels, fingers queued through the input system, and a
// recorder that stands in for what the sources do to the player.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math/Vector2.h"
#include "engine/input/InputEvent.h"
#include "game/characters/controls/Joystick.h"
#include "game/characters/controls/TouchPlayer.h"
#include "tests/game/characters/controls/ControlsFixture.h"

namespace controls_test {

// Records every call as a line ("Fire", "SilentKill", "StartBattleMode",
// "StopBattleMode", "UpdateAim", "InteractStart", "InteractEnd") and answers
// what the test sets.
class RecordingPlayer final : public Ostrel::UI::TouchPlayer {
public:
    bool exists = true;
    bool canKill = false;  // what SilentKill answers
    std::optional<std::string> weapon;
    float duration = 0;  // of the selected interaction
    std::vector<std::string> calls;

    [[nodiscard]] bool Exists() const override { return exists; }
    void StartBattleMode() override { calls.emplace_back("StartBattleMode"); }
    void StopBattleMode() override { calls.emplace_back("StopBattleMode"); }
    void UpdateAim(const engine::Vector3& /*direction*/) override {
        calls.emplace_back("UpdateAim");
    }
    void Fire() override { calls.emplace_back("Fire"); }
    bool SilentKill() override {
        calls.emplace_back("SilentKill");
        return canKill;
    }
    void InteractStart() override { calls.emplace_back("InteractStart"); }
    void InteractEnd() override { calls.emplace_back("InteractEnd"); }
    [[nodiscard]] std::optional<std::string> WeaponName() const override { return weapon; }
    [[nodiscard]] float SelectedInteractionDuration() const override { return duration; }

    [[nodiscard]] int Count(const std::string& call) const;
    // The calls other than the battle-mode and aim calls made every frame.
    [[nodiscard]] std::vector<std::string> Decisions() const;
};

class TouchFixture : public ControlsFixture {
protected:
    TouchFixture();
    ~TouchFixture() override;

    // The stick of the source made from `path` (a template with a Joystick).
    Ostrel::UI::Joystick& StartStick(const std::string& path);
    // The centre of the stick's field on the screen, pixels.
    [[nodiscard]] static engine::Vector2 Centre(const Ostrel::UI::Joystick& stick);

    void Finger(int finger, engine::TouchPhase phase, engine::Vector2 position, float pressure = 1,
                float maximum = 1);
    void Down(int finger, engine::Vector2 p) { Finger(finger, engine::TouchPhase::Began, p); }
    void Move(int finger, engine::Vector2 p) { Finger(finger, engine::TouchPhase::Moved, p); }
    void Up(int finger, engine::Vector2 p) { Finger(finger, engine::TouchPhase::Ended, p); }
    void Step(int frames = 1) { Frames(frames); }
    static void SetBool(SettingProperty<bool>& setting, bool on);
};

// The events of a stick as lines: "Pressed", "Dragged", "Released",
// "Forced", "Tapped", in order.
class StickLog {
public:
    explicit StickLog(Ostrel::UI::Joystick& stick);
    ~StickLog();
    StickLog(const StickLog&) = delete;
    StickLog& operator=(const StickLog&) = delete;
    [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
    [[nodiscard]] int Count(const std::string& event) const;

private:
    void Add(const char* event);

    engine::Ref<Ostrel::UI::Joystick> stick_;
    std::vector<engine::EventSubscription> subscriptions_;
    std::vector<std::string> lines_;
};

}  // namespace controls_test
