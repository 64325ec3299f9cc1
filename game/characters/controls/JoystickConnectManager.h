#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

// Watches for gamepads and tells the game when the gamepad becomes the
// active device. One lives on the persistent service object for the whole
// run (Init makes it). It polls the connected gamepads' names once per
// second of real time, so polling goes on while the game is paused; a pad
// with an empty name (unplugged) does not count.
//
// The gamepad is the active device (JoystickConnected) while a pad is
// present and the setting AllowJoystickAutoConnect is on. With the setting
// off a pad is tracked silently and announced when the setting is applied
// on. Main thread only.
class JoystickConnectManager final : public engine::Behaviour {
public:
    static constexpr float kPollSeconds = 1.0f;

    // The watcher, or null before Init (or after its world ended).
    [[nodiscard]] static JoystickConnectManager* Instance() { return instance_.Get(); }
    // Makes the watcher on the service object when there is none; returns it.
    static JoystickConnectManager& Init();

    // The gamepad became the active device (true) or stopped being it (false).
    static inline engine::Event<bool> OnJoystickConnectionChanged;

    // A pad with a non-empty name was present at the last poll.
    bool connected = false;

    [[nodiscard]] bool JoystickConnected() const;
    // Instance() exists and answers JoystickConnected: what the sources test.
    [[nodiscard]] static bool GamepadActive();

    void OnAllowJoystickAutoConnectApplied(bool value);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static bool AutoConnect();
    void Poll();
    engine::Routine CheckConnectedControllers();

    static inline engine::Ref<JoystickConnectManager> instance_;
};
