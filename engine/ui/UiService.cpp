/*
 * Runs the interface's work for one world. Of finds or adds the service, and the event and
 * animation phases pass over event systems and animators of other worlds, since neither Current
 * nor ForEachInstance is given a world.
 */
#include "engine/ui/UiService.h"

#include "engine/input/InputSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/WidgetAnimator.h"

namespace engine {

UiService& UiService::Of(World& world) {
    (void)InputSystem::Of(world);
    if (auto* existing = world.GetService<UiService>()) {
        return *existing;
    }
    return world.AddService<UiService>(world);
}

void UiService::PointerEvents() {
    EventSystem* system = EventSystem::Current();
    if (system != nullptr && &system->GetGameObject().GetWorld() == &world_) {
        system->Process();
    }
}

void UiService::Animate() {
    const Clock& clock = world_.GetClock();
    WidgetAnimator::ForEachInstance([&](WidgetAnimator& animator) {
        if (&animator.GetGameObject().GetWorld() != &world_ || !animator.IsActiveAndEnabled()) {
            return;
        }
        // The mode is read each frame, so changing it on a playing animator takes effect at the
        // next Animate.
        animator.Advance(animator.UpdateMode == WidgetAnimator::AnimatorUpdateMode::UnscaledTime
                             ? clock.UnscaledDeltaTime()
                             : clock.DeltaTime());
    });
}

void UiService::Layout() {
    LayoutRebuilder::RebuildAll(world_);
}

}  // namespace engine
