/*
 * Settles competing time-scale requests: requesting and resetting edit the manager's list by host
 * handle, then RefreshTimeScale picks one entry and writes its scale to the engine's clock. The
 * list's order is the age order and must be kept, because position settles ties. A request counts
 * until its host resets it or the manager goes.
 */
#include "game/framework/app/TimeScaleManager.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Clock.h"
#include "game/framework/app/ApplicationManager.h"

namespace {

const bool kRegistered = [] {
    engine::RegisterType<TimeScaleManager>("TimeScaleManager");
    return true;
}();

}  // namespace

void TimeScaleManager::RequestTimeScale(float timeScale, const engine::GameObject& host,
                                        int priority) {
    TimeScaleManager* manager = Instance();
    if (manager == nullptr) {
        engine::Debug::LogErrorFormat(
            "Time-scale request of '{0}' in a scene without a TimeScaleManager is ignored",
            host.Name());
        return;
    }
    auto& requests = manager->timeRequests_;
    const TimeRequest request{priority, timeScale};
    auto held = std::find_if(requests.begin(), requests.end(),
                             [&](const auto& entry) { return entry.first == host.Handle(); });
    if (held != requests.end()) {
        // Overwritten in place, since erasing and appending would make this host the youngest and
        // could change who wins a tie.
        held->second = request;
    } else {
        requests.emplace_back(host.Handle(), request);
    }
    RefreshTimeScale();
}

void TimeScaleManager::ResetTimeScale(const engine::GameObject& host) {
    TimeScaleManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    const auto removed = std::erase_if(
        manager->timeRequests_, [&](const auto& entry) { return entry.first == host.Handle(); });
    if (removed > 0) {
        RefreshTimeScale();
    }
}

void TimeScaleManager::RefreshTimeScale() {
    // Requests are still stored and removed while the flag is false; they take effect at the first
    // refresh after it turns true.
    if (!ApplicationManager::CanStartLevel) {
        return;
    }
    TimeScaleManager* manager = Instance();
    if (manager == nullptr) {
        return;
    }
    if (manager->timeRequests_.empty()) {
        engine::Time::SetTimeScale(1.0f);
        return;
    }
    // min_element keeps the first of equals, which is the oldest host.
    const auto deciding = std::min_element(
        manager->timeRequests_.begin(), manager->timeRequests_.end(),
        [](const auto& a, const auto& b) { return a.second.Priority < b.second.Priority; });
    // With priority and scale pairs (5, 0.5), (1, 0) and (1, 0.2) in that order, the second
    // decides and the scale becomes 0.
    engine::Time::SetTimeScale(deciding->second.TimeScale);
}
