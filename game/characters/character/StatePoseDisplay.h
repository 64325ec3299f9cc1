#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Quaternion.h"
#include "engine/core/math/Vector3.h"

namespace engine {
class Animator;
class Renderer;
class Transform;
}  // namespace engine

namespace Ostrel::Character {

// What a person sees of a human character whose model has no skeleton: the
// state of its animator shown by the pose of its "Model" child. Lying (and
// being carried) the model lies flat, raised to shoulder height while
// carried; falling and getting up it is tilted; moving it leans forward;
// sitting it is lowered; aiming tints its body towards a bright yellow by
// the animator's "Aim". It reads the animator only and writes the model's
// local pose and its first renderer's own material colour, after the
// animators have advanced.
//
// Sits on the character's root; a character without a "Model" child or an
// animator gets a warning naming it and is left as it is. Main thread only.
//
// Authored type "Ostrel.Character.StatePoseDisplay"; no authored fields.
class StatePoseDisplay final : public engine::Behaviour {
public:
    enum class Pose { Standing, Moving, Falling, Lying, GettingUp, Carried, Seated };
    // The body's colour at full aim ("Aim" 1).
    static constexpr engine::Color AimColor{1.0f, 0.92f, 0.2f, 1.0f};

    // The pose the animator's base layer shows now (Standing without one).
    [[nodiscard]] Pose CurrentPose() const;
    // The model's local rotation and position for a pose.
    [[nodiscard]] static engine::Quaternion PoseRotation(Pose pose);
    [[nodiscard]] static engine::Vector3 PosePosition(Pose pose);

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::Late;
    }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Tint(float aim);

    engine::Ref<engine::Transform> model_;
    engine::Ref<engine::Animator> animator_;
    engine::Ref<engine::Renderer> body_;
    engine::Color bodyColor_;
    float shownAim_ = 0.0f;
    bool hasBodyColor_ = false;
};

}  // namespace Ostrel::Character
