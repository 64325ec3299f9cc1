#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"

namespace engine {
class Image;
}

namespace Ostrel::UI {

class Joystick;

// Tints a touch stick's area from InactiveColor to ActiveColor while the
// stick found among its parents is pressed and CheckActive answers true.
// The activity value moves towards its target by unscaled frame time x 10
// per frame (clamped to 1), so the tint also fades while the game is
// paused. Image defaults to the image on the same object; without an image
// or a stick it does nothing.
class JoystickField : public engine::Behaviour {
public:
    static constexpr float kFadeSpeed = 10.0f;

    engine::Ref<engine::Image> Image;
    engine::Color InactiveColor{1, 1, 1, 0.2f};
    engine::Color ActiveColor{1, 1, 1, 0.5f};

    [[nodiscard]] float Activity() const { return activity_; }
    [[nodiscard]] virtual bool CheckActive() const { return true; }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Update;
    }

protected:
    void Start() override;
    void Update() override;

private:
    engine::Ref<Joystick> joystick_;
    float activity_ = 0;
};

// The aim stick's area: active only while the local player holds a weapon.
class ShootJoystickField final : public JoystickField {
public:
    [[nodiscard]] bool CheckActive() const override;
};

}  // namespace Ostrel::UI
