/*
 * Keeps replacement clips in a vector parallel to the controller's clip list, so one index
 * addresses the same slot in both. Setting or reading an override by name goes through the
 * controller's FindClip, while ClipAt works by index alone. Changing the controller rebuilds the
 * vector and refills it by name.
 */
#include "engine/animation/AnimatorOverrideController.h"

#include "engine/core/Debug.h"

namespace engine {

AnimatorOverrideController::AnimatorOverrideController(
    std::shared_ptr<AnimatorController> controller) {
    SetController(std::move(controller));
}

void AnimatorOverrideController::SetController(std::shared_ptr<AnimatorController> controller) {
    // Taken before controller_ changes, because GetOverrides reads the slot names from the old
    // controller. The copies also keep the clips alive while overrides_ is refilled.
    const std::vector<ClipOverride> kept = GetOverrides();
    controller_ = std::move(controller);
    overrides_.assign(controller_ ? controller_->Clips().size() : 0, nullptr);
    for (const ClipOverride& o : kept) {
        if (const int slot = controller_ ? controller_->FindClip(o.originalName) : -1; slot >= 0) {
            overrides_[slot] = o.clip;
        }
    }
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::GetOverride(
    std::string_view originalName) const {
    const int slot = controller_ ? controller_->FindClip(originalName) : -1;
    return slot >= 0 ? overrides_[slot] : nullptr;
}

void AnimatorOverrideController::SetOverride(std::string_view originalName,
                                             std::shared_ptr<AnimationClip> clip) {
    const int slot = controller_ ? controller_->FindClip(originalName) : -1;
    if (slot < 0) {
        Debug::LogWarningFormat("Override controller '{0}': '{1}' is no clip of its controller",
                                Path().empty() ? Name() : Path(), originalName);
        return;
    }
    overrides_[slot] = std::move(clip);
}

std::vector<AnimatorOverrideController::ClipOverride> AnimatorOverrideController::GetOverrides()
    const {
    std::vector<ClipOverride> out;
    for (std::size_t i = 0; i < overrides_.size(); ++i) {
        if (overrides_[i]) {
            out.push_back({controller_->Clips()[i]->Name(), overrides_[i]});
        }
    }
    return out;
}

void AnimatorOverrideController::ApplyOverrides(const std::vector<ClipOverride>& overrides) {
    for (const ClipOverride& o : overrides) {
        SetOverride(o.originalName, o.clip);
    }
}

const std::shared_ptr<AnimationClip>& AnimatorOverrideController::ClipAt(std::size_t index) const {
    // A null slot falls through to the original: with clips A and B and only B replaced, index 0
    // gives A and index 1 the replacement.
    if (index < overrides_.size() && overrides_[index]) {
        return overrides_[index];
    }
    // The result is a reference, so the null clip needs storage that outlives the call.
    static const std::shared_ptr<AnimationClip> none;
    return controller_ ? controller_->ClipAt(index) : none;
}

}  // namespace engine
