#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/assets/Asset.h"

namespace engine {

class AnimatorController;

// What an animator plays: an AnimatorController itself, or an
// AnimatorOverrideController that plays one with some of its clips replaced.
// An animator field of this type takes either kind of asset.
class RuntimeAnimatorController : public Asset {
public:
    // The controller whose parameters, layers and states are played; null
    // for an override controller that has none yet. Valid while this asset
    // lives and its controller is not changed.
    [[nodiscard]] virtual const AnimatorController* StateMachines() const = 0;
    // The clip played for clip slot `index` of StateMachines() (an index
    // below its clip count); null for an index out of range.
    [[nodiscard]] virtual const std::shared_ptr<AnimationClip>& ClipAt(std::size_t index) const = 0;
    // Every clip played, in slot order (replacements in place of originals).
    [[nodiscard]] std::vector<std::shared_ptr<AnimationClip>> AnimationClips() const;
};

}  // namespace engine
