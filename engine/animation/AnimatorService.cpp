/*
 * Keeps the list of enabled animators and updates them in the order they were added. Animators may
 * come and go while Animate walks the list, so removal then only empties a slot, and the list is
 * compacted after the walk.
 */
#include "engine/animation/AnimatorService.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace engine {

AnimatorService& AnimatorService::Of(World& world) {
    if (auto* existing = world.GetService<AnimatorService>()) {
        return *existing;
    }
    return world.AddService<AnimatorService>(world);
}

void AnimatorService::Animate() {
    const float deltaTime = world_.GetClock().DeltaTime();
    walking_ = true;
    // Animators added during the walk land at or past this count and wait for the next one.
    // Indexing also survives a reallocation by push_back.
    const std::size_t count = animators_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (Animator* animator = animators_[i]) {
            animator->Update(deltaTime);
        }
    }
    walking_ = false;
    if (holes_) {
        std::erase(animators_, nullptr);
        holes_ = false;
    }
}

void AnimatorService::Add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
        animators_.push_back(&animator);
    }
}

void AnimatorService::Remove(Animator& animator) {
    const auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) {
        return;
    }
    // Erasing during the walk would shift the later animators down and make the loop pass one
    // over.
    if (walking_) {
        *it = nullptr;
        holes_ = true;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimatorService::Count() const {
    return animators_.size() -
           static_cast<std::size_t>(std::count(animators_.begin(), animators_.end(), nullptr));
}

}  // namespace engine
