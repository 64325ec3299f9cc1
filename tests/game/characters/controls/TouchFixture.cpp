/*
 * Sets up a level for touch tests and gives the tests two records to compare: the calls made on
 * the player and the events raised by a stick. A test starts a stick by template path, reads the
 * centre of its field, and queues finger events at positions measured from there. Queued events
 * belong to the world's input system, so frames have to be stepped before their effect is checked.
 */
#include "tests/game/characters/controls/TouchFixture.h"

#include <algorithm>

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace controls_test {

int RecordingPlayer::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

std::vector<std::string> RecordingPlayer::Decisions() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
        // For example, the calls StartBattleMode, UpdateAim, Fire, StopBattleMode reduce to just
        // Fire, in the order recorded.
        if (call != "StartBattleMode" && call != "StopBattleMode" && call != "UpdateAim") {
            out.push_back(call);
        }
    }
    return out;
}

TouchFixture::TouchFixture() {
    engine::Device::SetScreen(800, 600, 96);
    Make("EventSystem").AddComponent<engine::EventSystem>();
}

TouchFixture::~TouchFixture() {
    // The screen set in the constructor is static state of Device, so without this reset the next
    // fixture would inherit 800 x 600.
    engine::Device::ResetForTests();
}

Ostrel::UI::Joystick& TouchFixture::StartStick(const std::string& path) {
    StartManager({path});
    for (const auto& control : ControlManager::ActiveControls()) {
        if (auto* stick = control->GetGameObject().GetComponent<Ostrel::UI::Joystick>()) {
            return *stick;
        }
    }
    // The method returns a reference and has no empty result to give, so a template without a
    // Joystick fails the test here by its path.
    throw std::runtime_error("no stick made from " + path);
}

engine::Vector2 TouchFixture::Centre(const Ostrel::UI::Joystick& stick) {
    const engine::Vector3 p = stick.Field->GetTransform().Position();
    return {p.x, p.y};
}

void TouchFixture::Finger(int finger, engine::TouchPhase phase, engine::Vector2 position,
                          float pressure, float maximum) {
    engine::InputSystem::Of(world).Queue(
        engine::InputEvent::TouchAt(finger, phase, position, pressure, maximum));
}

void TouchFixture::SetBool(SettingProperty<bool>& setting, bool on) {
    setting.SetValue(on);
    setting.Apply();
}

StickLog::StickLog(Ostrel::UI::Joystick& stick) : stick_(stick) {
    // The destructor removes these by index, so the order here and there must stay the same: 0 is
    // Pressed, 4 is Tapped.
    subscriptions_ = {stick.OnPressed.Add([this](engine::Vector2) { Add("Pressed"); }),
                      stick.OnDragged.Add([this](engine::Vector2) { Add("Dragged"); }),
                      stick.OnReleased.Add([this](engine::Vector2) { Add("Released"); }),
                      stick.OnForced.Add([this](engine::Vector2) { Add("Forced"); }),
                      stick.OnTapped.Add([this] { Add("Tapped"); })};
}

StickLog::~StickLog() {
    Ostrel::UI::Joystick* stick = stick_.Get();
    // A test may destroy the stick before its log; the subscriptions are then left alone.
    if (stick == nullptr) {
        return;
    }
    (void)stick->OnPressed.Remove(subscriptions_[0]);
    (void)stick->OnDragged.Remove(subscriptions_[1]);
    (void)stick->OnReleased.Remove(subscriptions_[2]);
    (void)stick->OnForced.Remove(subscriptions_[3]);
    (void)stick->OnTapped.Remove(subscriptions_[4]);
}

void StickLog::Add(const char* event) {
    lines_.emplace_back(event);
}

int StickLog::Count(const std::string& event) const {
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), event));
}

}  // namespace controls_test
