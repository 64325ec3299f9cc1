/*
 * Runs one count-down at a time and calls a callback when it expires. Callers come in through the
 * ActionProgressLink seams, whose static fillers pass the call to the current instance; Update
 * then adds up frame time until the duration is reached.
 */
#include "game/ui/hud/ActionProgressManager.h"

#include <algorithm>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "game/world/environment/ActionProgressLink.h"

namespace {

// Runs as a static initialiser, before a manager has woken; that works because the fillers look up
// the instance on each call.
const bool kRegistered = [] {
    engine::RegisterType<ActionProgressManager>("ActionProgressManager").Base<engine::Behaviour>();
    ActionProgressLink::BreakCountDown.Fill(&ActionProgressManager::BreakInstanceCountDown);
    ActionProgressLink::StartCountDown.Fill(&ActionProgressManager::StartInstanceCountDown);
    return true;
}();

}  // namespace

void ActionProgressManager::Awake() {
    instance_ = engine::Ref<ActionProgressManager>(*this);
}

void ActionProgressManager::StartCountDown(float seconds, std::function<void()> done) {
    done_ = std::move(done);
    // A negative time becomes 0, so the count-down ends at the next Update.
    duration_ = std::max(seconds, 0.0f);
    elapsed_ = 0.0f;
    active_ = true;
}

void ActionProgressManager::BreakCountDown() {
    active_ = false;
    done_ = nullptr;
    elapsed_ = 0.0f;
}

float ActionProgressManager::Progress() const {
    // 1.5 of 3 seconds gives 0.5. A zero duration is not divided by and reads as finished.
    return duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
}

void ActionProgressManager::Update() {
    if (!active_) {
        return;
    }
    elapsed_ += engine::Time::DeltaTime();
    if (elapsed_ >= duration_) {
        active_ = false;
        // The callback may start a new count-down: take it out first.
        std::function<void()> done = std::move(done_);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        done_ = nullptr;
        if (done) {
            done();
        }
    }
}

void ActionProgressManager::BreakInstanceCountDown() {
    if (ActionProgressManager* manager = Instance()) {
        manager->BreakCountDown();
    }
}

void ActionProgressManager::StartInstanceCountDown(float seconds, std::function<void()> done) {
    if (ActionProgressManager* manager = Instance()) {
        manager->StartCountDown(seconds, std::move(done));
    }
}
