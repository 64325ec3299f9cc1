#include "engine/core/Behaviour.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    GetGameObject().GetWorld().RefreshComponentState(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!GetGameObject().ActiveInHierarchy() || IsDestroying()) {
        Debug::LogWarningFormat(
            "Routine couldn't be started because the game object '{0}' is inactive", Name());
        return {};
    }
    return GetGameObject().GetWorld().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void Behaviour::StopAllRoutines() {
    GetGameObject().GetWorld().Routines().StopAll(*this);
}

void Behaviour::TrackRoutine(RoutineHandle handle) {
    // Drop the handles of routines that already ended so the list stays short
    // on behaviours that start many short routines. The pass runs only when
    // the list has doubled since the last one, so each start costs amortised
    // constant time even when every routine is still running.
    if (routines_.size() >= compactAt_) {
        std::erase_if(routines_, [](const RoutineHandle& h) { return !h.IsRunning(); });
        compactAt_ = std::max<std::size_t>(kMinCompactAt, routines_.size() * 2);
    }
    routines_.push_back(std::move(handle));
}

std::vector<RoutineHandle> Behaviour::TakeRoutines() {
    compactAt_ = kMinCompactAt;
    return std::exchange(routines_, {});
}

}  // namespace engine
