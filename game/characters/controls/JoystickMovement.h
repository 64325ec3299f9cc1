#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "game/characters/controls/AbstractControl.h"
#include "game/characters/controls/TouchPlayer.h"

namespace Ostrel::UI {

class Joystick;

// The input source on the left touch stick: the walking direction (the
// stick's Value once it is longer than kWalk), running (longer than kRun),
// and interactions. For a timed interaction (the selected object's duration
// is positive) holding the stick without dragging interacts, and a drag or
// the release ends it; for an instant one a press and release without a
// drag interacts once. A tap on the stick toggles running (ControlManager).
//
// The instant interaction is kept from the release until the per-frame step
// has read it once, so a quick press and release is never lost whatever the
// order of the frame's pointer events and updates. Stands still while a
// gamepad is the active device. Main thread only.
class JoystickMovement final : public AbstractControl {
public:
    static constexpr float kWalk = 0.15f;
    static constexpr float kRun = 0.5f;

    // The duration, seconds, of the interaction selected at the last check.
    // Where the selected interaction's duration comes from; the local player
    // by default.
    std::shared_ptr<TouchPlayer> Player = std::make_shared<TouchPlayer>();

    [[nodiscard]] float InteractionDuration() const { return interactionDuration_; }
    // A value of 0 or less written over a positive one ends a timed
    // interaction in progress.
    void SetInteractionDuration(float duration);

    [[nodiscard]] bool CheckInteracting() override;
    [[nodiscard]] engine::Vector2 GetInputDirection() override;
    [[nodiscard]] bool IsRunning() override;

    [[nodiscard]] bool ContinuousInteraction() const { return _ContinuousInteraction; }
    [[nodiscard]] bool InstantInteraction() const { return _InstantInteraction; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void OnPressed(engine::Vector2 value);
    void OnDragged(engine::Vector2 value);
    void OnReleased(engine::Vector2 value);
    void OnTapped();
    [[nodiscard]] engine::Vector2 StickValue() const;

    engine::Ref<Joystick> _Joystick;
    bool _ContinuousInteraction = false;
    bool _InstantInteraction = false;
    float interactionDuration_ = 0;
};

}  // namespace Ostrel::UI
