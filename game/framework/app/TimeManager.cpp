/*
 * Counts the game time and runs one-shot timeouts from a static list. StartTimeout stamps each
 * with an absolute due time, StopTimeout erases it by pointer identity, and Advance, called from
 * Update, moves the clock and then runs what is due. Clock and list outlast the component: Awake
 * empties the list but leaves GameTime as it is.
 */
#include "game/framework/app/TimeManager.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"

namespace Ostrel::Engine {

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TimeManager>("Ostrel.Engine.TimeManager")
        .Base<engine::Behaviour>()
        .StaticField("GameTime", &TimeManager::GameTime, engine::kSaved);
    return true;
}();

}  // namespace

float ActionDescriptor::Countdown() const {
    return Time - TimeManager::GameTime;
}

std::shared_ptr<ActionDescriptor> TimeManager::StartTimeout(float duration,
                                                            engine::Delegate<> action) {
    if (duration == 0.0f) {
        action.Invoke();
        return nullptr;
    }
    auto descriptor = std::make_shared<ActionDescriptor>();
    // At GameTime 12, a duration of 3 is due at 15.
    descriptor->Time = GameTime + duration;
    descriptor->Action = std::move(action);
    Timeline.push_back(descriptor);
    return descriptor;
}

std::shared_ptr<ActionDescriptor> TimeManager::StopTimeout(
    const std::shared_ptr<ActionDescriptor>& descriptor) {
    if (descriptor) {
        std::erase(Timeline, descriptor);
    }
    return nullptr;
}

void TimeManager::Awake() {
    instance_ = engine::Ref<TimeManager>(this);
    Timeline.clear();
}

void TimeManager::Update() {
    Advance(engine::Time::DeltaTime());
}

void TimeManager::Advance(float scaledDelta) {
    GameTime += scaledDelta;
    // Walk a copy, so that actions may start and stop timeouts freely: a
    // timeout is run only while it is still pending.
    const std::vector<std::shared_ptr<ActionDescriptor>> pass = Timeline;
    for (auto it = pass.rbegin(); it != pass.rend(); ++it) {
        const std::shared_ptr<ActionDescriptor>& timeout = *it;
        // The comparison is strict: a timeout due at 15 still waits when GameTime is exactly 15.
        if (!(GameTime > timeout->Time)) {
            continue;
        }
        // An action run earlier in this pass may have stopped this timeout, which the copy still
        // holds.
        const auto pending = std::find(Timeline.begin(), Timeline.end(), timeout);
        if (pending == Timeline.end()) {
            continue;
        }
        // Removed before the call, so an action that stops its own timeout finds nothing to erase.
        Timeline.erase(pending);
        timeout->Action.Invoke();
    }
}

}  // namespace Ostrel::Engine
