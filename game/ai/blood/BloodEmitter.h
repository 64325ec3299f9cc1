#pragma once

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/math/Vector3.h"

class StepSound;

namespace Ostrel::AI::Controller {

// A character's blood, beside its CharacterController and
// AnimationController:
// - on "OnDeathEvent" (the character's Kill) a pool is left in front of the
//   body once its base layer has entered and then left the "Stun" state,
//   unless the player's setting Blood is off or the kill was silent;
// - while needEmitSteps is above 0 (a blood pool sets it) each step of the
//   character's FootStepDetector leaves a bloody footprint under the foot.
// Pools and prints come from the level's BloodTrackManager; without one, or
// without the template, nothing is left and a warning names the character.
//
// Authored type "Ostrel.AI.Controller.BloodEmitter"; fields "MinInterval",
// "MaxInterval" (declared, not used) and the property "needEmitSteps".
class BloodEmitter final : public engine::Behaviour {
public:
    float MinInterval = 0.2f;
    float MaxInterval = 3.0f;
    // The step sounds among the character's children, in child order; found
    // when the component starts.
    std::vector<engine::Ref<StepSound>> stepSounds;

    // Bloody footprints still to leave (0 or more).
    [[nodiscard]] int needEmitSteps() const { return needEmitSteps_; }
    void SetneedEmitSteps(int steps) { needEmitSteps_ = steps < 0 ? 0 : steps; }

    // One step of the leg `step` ("L" is the left foot, anything else the
    // right): a footprint when prints are due. The print's index in the
    // manager's list is min(count - 1, steps left after this one / 2).
    void OnStep(const std::string& step);

    bool ReceiveMessage(std::string_view name, const engine::MessageArg& arg) override;

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

protected:
    void Start() override;

private:
    void OnDeathEvent();
    void OnDetectorStep(const std::string& leg, const std::string& group);
    [[nodiscard]] engine::Routine PoolAfterFall();
    [[nodiscard]] bool InStun() const;
    void PlacePool();
    [[nodiscard]] engine::Vector3 FootPosition(const std::string& step) const;

    int needEmitSteps_ = 0;
    bool warnedNoAnimator_ = false;
};

}  // namespace Ostrel::AI::Controller
