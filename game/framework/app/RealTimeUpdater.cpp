/*
 * Spreads recurring callbacks over frames with a queue: Update takes entries from the front,
 * RunOne invokes them, and those to be kept go to the back. Register makes the updater on demand,
 * while UnRegister looks only at the one already held. The running entry is outside the queue, so
 * running_ and runningUnregistered_ carry its state.
 */
#include "game/framework/app/RealTimeUpdater.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/framework/app/ApplicationManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<RealTimeUpdater>("RealTimeUpdater");
    return true;
}();

engine::Ref<RealTimeUpdater>& Held() {
    static engine::Ref<RealTimeUpdater> instance;
    return instance;
}

}  // namespace

RealTimeUpdater* RealTimeUpdater::instance() {
    if (RealTimeUpdater* current = Held().Get()) {
        return current;
    }
    if (engine::World::CurrentOrNull() == nullptr) {
        return nullptr;
    }
    RealTimeUpdater& made = ApplicationManager::AddServiceComponent<RealTimeUpdater>();
    Held() = engine::Ref<RealTimeUpdater>(made);
    return &made;
}

void RealTimeUpdater::Register(const Updater& updater) {
    if (RealTimeUpdater* self = instance()) {
        self->updaters.push_back(updater);
    }
}

void RealTimeUpdater::UnRegister(const Updater& updater) {
    RealTimeUpdater* self = Held().Get();
    if (self == nullptr) {
        return;
    }
    // The running entry cannot be found in the queue, so a flag tells RunOne not to keep it. A
    // second call during the same run falls through and removes an equal queued entry instead.
    if (self->running_ != nullptr && *self->running_ == updater && !self->runningUnregistered_) {
        self->runningUnregistered_ = true;
        return;
    }
    const auto found = std::find(self->updaters.begin(), self->updaters.end(), updater);
    if (found != self->updaters.end()) {
        self->updaters.erase(found);
    }
}

void RealTimeUpdater::Update() {
    if (SkipTicks > 0) {
        --SkipTicks;
        return;
    }
    // With 120 unchanging entries, three passes run 50, 50, then the last 20 and the first 30
    // again.
    const std::size_t count = std::min(static_cast<std::size_t>(UPDATES_PER_TICK), updaters.size());
    for (std::size_t i = 0; i < count && !updaters.empty(); ++i) {
        // Moved into a local because the callback may change the deque while it runs.
        Updater updater = std::move(updaters.front());
        updaters.pop_front();
        if (RunOne(updater)) {
            updaters.push_back(std::move(updater));
        }
    }
}

bool RealTimeUpdater::RunOne(const Updater& updater) {
    if (!updater.IsAlive()) {
        return false;
    }
    running_ = &updater;
    runningUnregistered_ = false;
    bool keep = true;
    try {
        updater.Invoke();
    } catch (const std::exception& e) {
        engine::Debug::Log(e.what());
        keep = false;
    } catch (...) {
        engine::Debug::Log("A real-time callback failed with an unknown error");
        keep = false;
    }
    running_ = nullptr;
    // Checked again because the callback may have destroyed its own owner.
    return keep && !runningUnregistered_ && updater.IsAlive();
}
