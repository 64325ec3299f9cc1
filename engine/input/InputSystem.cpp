/*
 * Gathers a frame's input events, from a replayed script and from the live queue, and feeds them
 * to the input state in one BeginFrame call. The merged list also goes to the recorder, so
 * replayed and live events are recorded alike.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

// Input systems alive, the newest last; the current world's is looked up
// among them.
std::vector<InputSystem*>& Alive() {
    static std::vector<InputSystem*> alive;
    return alive;
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(world) {
    Alive().push_back(this);
}

InputSystem::~InputSystem() {
    std::erase(Alive(), this);
}

InputSystem& InputSystem::Of(World& world) {
    if (auto* existing = world.GetService<InputSystem>()) {
        return *existing;
    }
    return world.AddService<InputSystem>(world);
}

InputSystem* InputSystem::Current() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) {
        return nullptr;
    }
    // Searched from the back, so the newest system wins if several belong to the same world.
    for (auto it = Alive().rbegin(); it != Alive().rend(); ++it) {
        if (&(*it)->world_ == world) {
            return *it;
        }
    }
    return nullptr;
}

void InputSystem::Queue(const InputEvent& event) {
    queued_.push_back(event);
}

void InputSystem::Replay(InputScript script) {
    replayer_.emplace(std::move(script));
}

void InputSystem::BeginFrame() {
    const float dt = world_.GetClock().UnscaledDeltaTime();
    applied_.clear();
    if (replayer_) {
        replayer_->TakeDue(dt, applied_);
    }
    // Live events follow replayed ones, so when both touch the same key the live event has the
    // last word.
    applied_.insert(applied_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    state_.BeginFrame();
    for (const InputEvent& e : applied_) {
        state_.Apply(e);
    }
    state_.EndEvents(dt);
    recorder_.RecordFrame(applied_);
}

}  // namespace engine
