#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/RuntimeAnimatorController.h"

namespace engine {

// Plays an AnimatorController with some of its clips replaced. A slot is an
// original clip of the controller, named by the original's name; its
// replacement plays wherever the original would (states and blend trees),
// with the replacement's length, loop flag, events and curves. Assigning
// another override of the same controller to a playing animator keeps its
// states, times, parameters and layer weights.
//
// Resource file NAME.overrideController.json (resource path
// "NAME"); see AnimatorControllerJson.h.
class AnimatorOverrideController final : public RuntimeAnimatorController {
public:
    struct ClipOverride {
        std::string originalName;
        std::shared_ptr<AnimationClip> clip;
    };

    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(std::shared_ptr<AnimatorController> controller);

    [[nodiscard]] const std::shared_ptr<AnimatorController>& Controller() const {
        return controller_;
    }
    // Overrides of slots whose names the new controller also has are kept;
    // the others are dropped.
    void SetController(std::shared_ptr<AnimatorController> controller);

    // The replacement of the slot `originalName`; null when it has none or
    // there is no such slot.
    [[nodiscard]] std::shared_ptr<AnimationClip> GetOverride(std::string_view originalName) const;
    // A null clip restores the original. A name that is no slot of the
    // controller is a warning and changes nothing.
    void SetOverride(std::string_view originalName, std::shared_ptr<AnimationClip> clip);
    // The replaced slots, in slot order.
    [[nodiscard]] std::vector<ClipOverride> GetOverrides() const;
    // SetOverride for each entry, in order.
    void ApplyOverrides(const std::vector<ClipOverride>& overrides);

    [[nodiscard]] const AnimatorController* StateMachines() const override {
        return controller_.get();
    }
    [[nodiscard]] const std::shared_ptr<AnimationClip>& ClipAt(std::size_t index) const override;

private:
    std::shared_ptr<AnimatorController> controller_;
    std::vector<std::shared_ptr<AnimationClip>> overrides_;  // one per slot, null: original
};

}  // namespace engine
