#pragma once

#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/framework/core/SingletonBehaviour.h"

// Arbitrates the engine's time scale between the things that want to slow
// or stop the game. Each requesting scene object (the host) holds at most
// one request; the request with the smallest priority number decides, and
// among equal priorities the host that has held a request longest. With no
// request the time scale is 1. One manager is placed in each scene that
// makes requests; its requests go with it.
class TimeScaleManager final : public SingletonBehaviour<TimeScaleManager> {
public:
    struct TimeRequest {
        int Priority = 0;  // smaller decides
        float TimeScale = 1.0f;
    };

    // Stores `host`'s request (replacing its earlier one, which keeps the
    // host's place in age order) and refreshes the time scale. Without a
    // manager in the scene: an error naming the host; nothing changes.
    static void RequestTimeScale(float timeScale, const engine::GameObject& host, int priority);
    // Removes `host`'s request and refreshes when there was one.
    static void ResetTimeScale(const engine::GameObject& host);
    // Applies the deciding request (1 with none), except while
    // ApplicationManager::CanStartLevel is false or no manager exists, when
    // nothing changes.
    static void RefreshTimeScale();

    // The held requests, oldest host first.
    [[nodiscard]] const std::vector<std::pair<engine::ObjectHandle, TimeRequest>>& Requests()
        const {
        return timeRequests_;
    }

    [[nodiscard]] engine::UpdatePhases Phases() const override {
        return engine::UpdatePhases::None;
    }

private:
    std::vector<std::pair<engine::ObjectHandle, TimeRequest>> timeRequests_;
};
